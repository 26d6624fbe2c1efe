compiler_cat_make_all: all.txt
compiler_cat_clean:
	-$(DEL_FILE) all.txt
all.txt: a.txt \
		b.txt 
	cat a.txt b.txt > all.txt

compiler_clean: compiler_cat_clean 

