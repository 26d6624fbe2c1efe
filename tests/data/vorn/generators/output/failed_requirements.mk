VORN     = @VORN@
docs first all clean install distclean uninstall vorn_all:
	@echo "Some of the required modules (gui network) are not available."
	@echo "Skipped."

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

