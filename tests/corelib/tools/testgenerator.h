// A small deterministic random source for the tests that draw patterns and texts,
// so that a failure is reproducible from its seed.
#ifndef TESTGENERATOR_H
#define TESTGENERATOR_H

class Generator
{
public:
    explicit Generator(unsigned seed) : state(seed) { }
    unsigned next(unsigned bound)
    {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % bound;
    }

private:
    unsigned state;
};

#endif // TESTGENERATOR_H
