compiler_gen_make_all: a.c
compiler_gen_clean:
	-$(DEL_FILE) a.c
a.c: a.in
	gen a.in -o a.c

compiler_clean: compiler_gen_clean 

