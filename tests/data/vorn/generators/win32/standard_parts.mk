####### Compiler, tools and options

CC            = cl
CXX           = cl
DEFINES       = 
CFLAGS        = -nologo -Zc:wchar_t -O2 -MD -W3 $(DEFINES)
CXXFLAGS      = -nologo -Zc:wchar_t -O2 -MD -W3 -EHsc $(DEFINES)
INCPATH       = -I. -I@MKSPECS@\win32-msvc 
LINKER        = link
LFLAGS        = /NOLOGO /DYNAMICBASE /NXCOMPAT
LIBS          =  
VORN          = @VORN@
TYPGEN        = typgen
IDL           = midl
ZIP           = zip -r -9
DEF_FILE      = 
RES_FILE      = 
COPY          = copy /y
SED           = 
COPY_FILE     = copy /y
COPY_DIR      = xcopy /s /q /y /i
DEL_FILE      = del
DEL_DIR       = rmdir
MOVE          = move
CHK_DIR_EXISTS= if not exist
MKDIR         = mkdir
INSTALL_FILE    = copy /y
INSTALL_PROGRAM = copy /y
INSTALL_DIR     = xcopy /s /q /y /i
ZINSTALL        = @VORN@ -install zinstall
ZINSTALL_PROGRAM = @VORN@ -install zinstall -exe

####### Output directory

OBJECTS_DIR   = . 

####### Files

SOURCES       =  
OBJECTS       = 

DIST          =   
VORN_TARGET   = app
DESTDIR        =  #avoid trailing-slash linebreak
TARGET         = app.exe
DESTDIR_TARGET = app.exe

####### Build rules


Makefile: p.pro @MKSPECS@\win32-msvc\vorn.conf @MKSPECS@\features\spec_pre.prf \
		@SPEC_FILE_BACKSLASHED:win32-msvc@ \
		@MKSPECS@\features\spec_post.prf \
		@MKSPECS@\features\default_pre.prf \
		@MKSPECS@\features\default_post.prf \
		p.pro
	$(VORN) -o Makefile p.pro -nocache
@MKSPECS@\features\spec_pre.prf:
@SPEC_FILE_BACKSLASHED:win32-msvc@:
@MKSPECS@\features\spec_post.prf:
@MKSPECS@\features\default_pre.prf:
@MKSPECS@\features\default_post.prf:
p.pro:
vorn: FORCE
	@$(VORN) -o Makefile p.pro -nocache

vorn_all: FORCE

dist:
	if exist app.zip $(DEL_FILE) app.zip
	$(ZIP) app.zip $(SOURCES) $(DIST) p.pro  

clean: compiler_clean 

distclean: clean 
	-$(DEL_FILE) $(DESTDIR_TARGET)
	-$(DEL_FILE) Makefile

compiler_clean: 



