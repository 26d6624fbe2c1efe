dist: distdir FORCE
	(cd "$$(dirname $(DISTDIR))" && $(TAR) $(DISTNAME).tar $(DISTNAME) && $(COMPRESS) $(DISTNAME).tar) && $(MOVE) "$$(dirname $(DISTDIR))"/$(DISTNAME).tar.gz .; status=$$?; $(DEL_FILE) -r $(DISTDIR) "$$(dirname $(DISTDIR))"/$(DISTNAME).tar "$$(dirname $(DISTDIR))"/$(DISTNAME).tar.gz; $(DEL_DIR) .tmp 2>/dev/null; exit $$status

distdir: FORCE
	@test -d $(DISTDIR) || mkdir -p $(DISTDIR)
	$(COPY_FILE) --parents $(DIST) $(DISTDIR)/ || { $(DEL_FILE) -r $(DISTDIR); $(DEL_DIR) .tmp 2>/dev/null; exit 1; }
	$(COPY_FILE) --parents a.in b\ c.in $(DISTDIR)/ || { $(DEL_FILE) -r $(DISTDIR); $(DEL_DIR) .tmp 2>/dev/null; exit 1; }
	$(COPY_FILE) --parents app_de.ts $(DISTDIR)/ || { $(DEL_FILE) -r $(DISTDIR); $(DEL_DIR) .tmp 2>/dev/null; exit 1; }


clean: compiler_clean pre clean
	-$(DEL_FILE) $(OBJECTS)
	-$(DEL_FILE) x.tmp
	-$(DEL_FILE) *~ core *.core
	-$(DEL_FILE) y.log z.log

distclean: clean dd
	-$(DEL_FILE) $(TARGET) 
	-$(DEL_FILE) conf.h
	-$(DEL_FILE) -r $(DISTDIR)
	@$(DEL_DIR) .tmp 2>/dev/null; true
	-$(DEL_FILE) Makefile


