dist: distdir FORCE
	(cd "$$(dirname $(DISTDIR))" && $(TAR) $(DISTNAME).tar $(DISTNAME) && $(COMPRESS) $(DISTNAME).tar) && $(MOVE) "$$(dirname $(DISTDIR))"/$(DISTNAME).tar.gz . && $(DEL_FILE) -r $(DISTDIR)

distdir: FORCE
	@test -d $(DISTDIR) || mkdir -p $(DISTDIR)
	$(COPY_FILE) --parents $(DIST) $(DISTDIR)/
	$(COPY_FILE) --parents a.in b\ c.in $(DISTDIR)/
	$(COPY_FILE) --parents app_de.ts $(DISTDIR)/


clean: compiler_clean pre clean
	-$(DEL_FILE) $(OBJECTS)
	-$(DEL_FILE) x.tmp
	-$(DEL_FILE) *~ core *.core
	-$(DEL_FILE) y.log z.log

distclean: clean dd
	-$(DEL_FILE) $(TARGET) 
	-$(DEL_FILE) conf.h
	-$(DEL_FILE) Makefile


