#include <cstdio>

// Counts the blank-separated words of standard input.
int main()
{
    int words = 0;
    bool inWord = false;
    for (int c; (c = std::getchar()) != EOF;) {
        const bool blank = c == ' ' || c == '\t' || c == '\n';
        if (!blank && !inWord)
            ++words;
        inWord = !blank;
    }
    std::printf("%d\n", words);
    return 0;
}
