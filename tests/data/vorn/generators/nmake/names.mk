####### Files

SOURCES       = main.cpp \
		.\-a.cpp \
		"s[1].cpp" \
		"cost$$x.cpp" \
		"b&c.cpp" \
		"f"%%"1.cpp" \
		"x$$(shell touch P).cpp" 
OBJECTS       = main.obj \
		.\-a.obj \
		"s[1].obj" \
		"cost$$x.obj" \
		"b&c.obj" \
		f%%1.obj \
		"x$$(shell touch P).obj"

DIST          =   main.cpp \
		.\-a.cpp \
		"s[1].cpp" \
		"cost$$x.cpp" \
		"b&c.cpp" \
		"f"%%"1.cpp" \
		"x$$(shell touch P).cpp"
VORN_TARGET   = "prog[1]"
DESTDIR        = "out dir\\" #avoid trailing-slash linebreak
TARGET         = "prog[1].exe"
DESTDIR_TARGET = "out dir\prog[1].exe"

$(DESTDIR_TARGET):  $(OBJECTS) 
	$(LINKER) $(LFLAGS) /MANIFEST:embed /OUT:$(DESTDIR_TARGET) @<<
main.obj .\-a.obj "s[1].obj" "cost$$x.obj" "b&c.obj" "f"%%"1.obj" "x$$(shell touch P).obj"
$(LIBS)
<<
clean: compiler_clean 
	-$(DEL_FILE) main.obj .\-a.obj "s[1].obj" "cost$$x.obj" "b&c.obj" "f"%%"1.obj" "x$$(shell touch P).obj"

distclean: clean 
	-$(DEL_FILE) $(DESTDIR_TARGET)
	-$(DEL_FILE) Makefile

compiler_clean: 



####### Compile

main.obj: main.cpp 

.\-a.obj: .\-a.cpp 

"s[1].obj": "s[1].cpp" 

"cost$$x.obj": "cost$$x.cpp" 

"b&c.obj": "b&c.cpp" 

f%%1.obj: f%%1.cpp 

"x$$(shell touch P).obj": "x$$(shell touch P).cpp" 

