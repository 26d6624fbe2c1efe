VORN     = @VORN@
docs check first all clean install distclean uninstall: vorn
vorn_all:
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

vorn_all: FORCE

FORCE:

