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
		sub-b \
		sub-c


sub-a-vorn_all:  FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && $(VORN) -o Makefile @TMP@/a/a.pro -nocache
	cd a/ && $(MAKE) -f Makefile vorn_all
sub-a: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile
sub-a-make_first-ordered: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile 
sub-a-make_first: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile 
sub-a-all-ordered: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile all
sub-a-all: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile all
sub-a-clean-ordered: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile clean
sub-a-clean: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile clean
sub-a-distclean-ordered: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile distclean
sub-a-distclean: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile distclean
sub-a-install_subtargets-ordered: sub-a-make_first-ordered FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile install
sub-a-install_subtargets: sub-a FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile install
sub-a-uninstall_subtargets-ordered: FORCE
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile uninstall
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
sub-b-make_first-ordered: sub-a-make_first-ordered  FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile 
sub-b-make_first: sub-a-make_first FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile 
sub-b-all-ordered: sub-a-all-ordered  FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile all
sub-b-all: sub-a-all FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile all
sub-b-clean-ordered: sub-a-clean-ordered  FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile clean
sub-b-clean: sub-a-clean FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile clean
sub-b-distclean-ordered: sub-a-distclean-ordered  FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile distclean
sub-b-distclean: sub-a-distclean FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile distclean
sub-b-install_subtargets-ordered: sub-a-install_subtargets-ordered  sub-b-make_first-ordered FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile install
sub-b-install_subtargets: sub-a-install_subtargets FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile install
sub-b-uninstall_subtargets-ordered: sub-a-uninstall_subtargets-ordered  FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile uninstall
sub-b-uninstall_subtargets: sub-a-uninstall_subtargets FORCE
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile uninstall
sub-c-vorn_all: sub-b-vorn_all FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && $(VORN) -o Makefile @TMP@/c/c.pro -nocache
	cd c/ && $(MAKE) -f Makefile vorn_all
sub-c: FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile
sub-c-make_first-ordered: sub-b-make_first-ordered  FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile 
sub-c-make_first: FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile 
sub-c-all-ordered: sub-b-all-ordered  FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile all
sub-c-all: FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile all
sub-c-clean-ordered: sub-b-clean-ordered  FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile clean
sub-c-clean: FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile clean
sub-c-distclean-ordered: sub-b-distclean-ordered  FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile distclean
sub-c-distclean: FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile distclean
sub-c-install_subtargets-ordered: sub-b-install_subtargets-ordered  sub-c-make_first-ordered FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile install
sub-c-install_subtargets: FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile install
sub-c-uninstall_subtargets-ordered: sub-b-uninstall_subtargets-ordered  FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile uninstall
sub-c-uninstall_subtargets: FORCE
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile uninstall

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

vorn_all: sub-a-vorn_all sub-b-vorn_all sub-c-vorn_all FORCE

make_first: sub-a-make_first-ordered sub-b-make_first-ordered sub-c-make_first-ordered  FORCE
all: sub-a-all-ordered sub-b-all-ordered sub-c-all-ordered  FORCE
clean: sub-a-clean-ordered sub-b-clean-ordered sub-c-clean-ordered  FORCE
distclean: sub-a-distclean-ordered sub-b-distclean-ordered sub-c-distclean-ordered  FORCE
	-$(DEL_FILE) Makefile
install_subtargets: sub-a-install_subtargets-ordered sub-b-install_subtargets-ordered sub-c-install_subtargets-ordered FORCE
uninstall_subtargets: sub-a-uninstall_subtargets-ordered sub-b-uninstall_subtargets-ordered sub-c-uninstall_subtargets-ordered FORCE

sub-a-check_ordered:
	@test -d a/ || mkdir -p a/
	cd a/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/a/a.pro -nocache ) && $(MAKE) -f Makefile check
sub-b-check_ordered: sub-a-check_ordered 
	@test -d b/ || mkdir -p b/
	cd b/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/b/b.pro -nocache ) && $(MAKE) -f Makefile check
sub-c-check_ordered: sub-b-check_ordered 
	@test -d c/ || mkdir -p c/
	cd c/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/c/c.pro -nocache ) && $(MAKE) -f Makefile check
check: sub-a-check_ordered sub-b-check_ordered sub-c-check_ordered
install:install_subtargets  FORCE

uninstall: uninstall_subtargets FORCE

FORCE:

