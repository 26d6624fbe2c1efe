dist: distdir FORCE
	(cd "$$(dirname $(DISTDIR))" && $(TAR) $(DISTNAME).tar $(DISTNAME) && $(COMPRESS) $(DISTNAME).tar) && $(MOVE) "$$(dirname $(DISTDIR))"/$(DISTNAME).tar.gz .; status=$$?; $(DEL_FILE) -r $(DISTDIR) "$$(dirname $(DISTDIR))"/$(DISTNAME).tar "$$(dirname $(DISTDIR))"/$(DISTNAME).tar.gz; $(DEL_DIR) .tmp 2>/dev/null; exit $$status

distdir: sub-app-distdir sub-tools-gen-pro-distdir FORCE
	@test -d $(DISTDIR) || mkdir -p $(DISTDIR)
	$(COPY_FILE) --parents README notes\ 1.txt p1.pro $(DISTDIR)/ || { $(DEL_FILE) -r $(DISTDIR); $(DEL_DIR) .tmp 2>/dev/null; exit 1; }

sub-app-distdir: FORCE
	@test -d app/ || mkdir -p app/
	cd app/ && ( test -e Makefile || $(VORN) -o Makefile @TMP@/app/app.pro -nocache ) && $(MAKE) -e -f Makefile distdir 'DISTDIR=$(subst ','\'',$(subst $$,$$$$,$(DISTDIR)))/app' || { $(DEL_FILE) -r $(DISTDIR); $(DEL_DIR) .tmp 2>/dev/null; exit 1; }

sub-tools-gen-pro-distdir: FORCE
	@test -d tools/ || mkdir -p tools/
	cd tools/ && ( test -e Makefile.gen || $(VORN) -o Makefile.gen @TMP@/tools/gen.pro -nocache ) && $(MAKE) -e -f Makefile.gen distdir 'DISTDIR=$(subst ','\'',$(subst $$,$$$$,$(DISTDIR)))/tools' || { $(DEL_FILE) -r $(DISTDIR); $(DEL_DIR) .tmp 2>/dev/null; exit 1; }

