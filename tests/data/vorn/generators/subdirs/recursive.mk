first: make_first
VORN          = @VORN@
DEL_FILE      = rm -f
CHK_DIR_EXISTS= test -d
MKDIR         = mkdir -p
COPY          = cp -f
COPY_FILE     = cp -f
COPY_DIR      = cp -f -R
INSTALL_FILE  = install -m 644 -p
INSTALL_PROGRAM = install -m 755 -p
INSTALL_DIR   = cp -f -R
ZINSTALL      = @VORN@ -install zinstall
ZINSTALL_PROGRAM = @VORN@ -install zinstall -exe
SYMLINK       = ln -f -s
DEL_DIR       = rmdir
MOVE          = mv -f
SUBTARGETS    =  \
		sub-a \
		sub-b


sub-a-vorn_all:  FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && $(VORN) -o Makefile @TMP@/a/a.pro -nocache
	cd a/ && $(MAKE) -f Makefile vorn_all
sub-a: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile
sub-a-make_first: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile 
sub-a-all: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile all
sub-a-clean: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile clean
sub-a-distclean: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile distclean
sub-a-install_subtargets: sub-a FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile install
sub-a-uninstall_subtargets: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile uninstall
sub-b-vorn_all: sub-a-vorn_all FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && $(VORN) -o Makefile @TMP@/b/b.pro -nocache
	cd b/ && $(MAKE) -f Makefile vorn_all
sub-b: sub-a FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile
sub-b-make_first: sub-a-make_first FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile 
sub-b-all: sub-a-all FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile all
sub-b-clean: sub-a-clean FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile clean
sub-b-distclean: sub-a-distclean FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile distclean
sub-b-install_subtargets: sub-a-install_subtargets FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile install
sub-b-uninstall_subtargets: sub-a-uninstall_subtargets FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile uninstall

Makefile: p.pro @MKSPECS@/linux-g++/vorn.conf @MKSPECS@/features/spec_pre.prf \
		@SPEC_FILE:linux-g++@ \
		@MKSPECS@/features/spec_post.prf \
		@MKSPECS@/features/default_pre.prf \
		@MKSPECS@/features/default_post.prf \
		p.pro
	$(VORN) -o Makefile p.pro -nocache
@MKSPECS@/features/spec_pre.prf:
@SPEC_FILE:linux-g++@:
@MKSPECS@/features/spec_post.prf:
@MKSPECS@/features/default_pre.prf:
@MKSPECS@/features/default_post.prf:
p.pro:
vorn: FORCE
	@$(VORN) -o Makefile p.pro -nocache

vorn_all: sub-a-vorn_all sub-b-vorn_all FORCE

make_first: sub-a-make_first sub-b-make_first  FORCE
all: sub-a-all sub-b-all  FORCE
clean: sub-a-clean sub-b-clean  FORCE
distclean: sub-a-distclean sub-b-distclean  FORCE
	-$(DEL_FILE) Makefile
install_subtargets: sub-a-install_subtargets sub-b-install_subtargets FORCE
uninstall_subtargets: sub-a-uninstall_subtargets sub-b-uninstall_subtargets FORCE

sub-a-check:
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile check
sub-b-check: sub-a-check
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile check
check: sub-a-check sub-b-check
install:install_subtargets  FORCE

uninstall: uninstall_subtargets FORCE

FORCE:

