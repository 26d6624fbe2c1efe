####### Compile

obj/main.o: main.cpp main.h \
		util.h
	$(CXX) -c $(CXXFLAGS) $(INCPATH) -o obj/main.o main.cpp

obj/util.o: util.c util.h
	$(CC) -c $(CFLAGS) $(INCPATH) -o obj/util.o util.c

obj/odd\ name.o: odd\ name.cpp 
	$(CXX) -c $(CXXFLAGS) $(INCPATH) -o obj/odd\ name.o odd\ name.cpp

obj/data.o: data.xyz 
	$(CC) -c $(CFLAGS) $(INCPATH) -o obj/data.o data.xyz

obj/upper.o: upper.C 
	$(CC) -c $(CFLAGS) $(INCPATH) -o obj/upper.o upper.C

obj/gen.o: gen.cpp 
	$(CXX) -c $(CXXFLAGS) $(INCPATH) -o obj/gen.o gen.cpp

####### Install

install_docs: first FORCE
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/hello || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/hello
	$(ZINSTALL) @TMP@/main.h '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/hello/main.h

uninstall_docs: FORCE
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/hello/main.h
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/hello/ 


install: install_docs  FORCE

uninstall: uninstall_docs  FORCE

FORCE:

