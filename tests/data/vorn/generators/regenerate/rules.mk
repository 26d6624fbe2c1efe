libhello.prl: 
	@$(VORN) -prl p.pro  -nocache CONFIG+=debug 'DEFINES=A B' -- 'x y' -z
Makefile: p.pro @MKSPECS@/linux-g++/vorn.conf @MKSPECS@/features/spec_pre.prf \
		@SPEC_FILE:linux-g++@ \
		@MKSPECS@/features/spec_post.prf \
		@MKSPECS@/features/default_pre.prf \
		extra.pri \
		@MKSPECS@/features/default_post.prf \
		p.pro
	$(VORN) -o Makefile p.pro -nocache CONFIG+=debug 'DEFINES=A B' -- 'x y' -z
@MKSPECS@/features/spec_pre.prf:
@SPEC_FILE:linux-g++@:
@MKSPECS@/features/spec_post.prf:
@MKSPECS@/features/default_pre.prf:
extra.pri:
@MKSPECS@/features/default_post.prf:
p.pro:
vorn: FORCE
	@$(VORN) -o Makefile p.pro -nocache CONFIG+=debug 'DEFINES=A B' -- 'x y' -z

vorn_all: FORCE

