install_loose: first FORCE
	-$(ZINSTALL_PROGRAM) @TMP@/src/tool $(INSTALL_ROOT)/tool
	-strip $(INSTALL_ROOT)/tool
	@test -d $(INSTALL_ROOT)/sub || mkdir -p $(INSTALL_ROOT)/sub
	-$(ZINSTALL) @TMP@/src/sub/b.h $(INSTALL_ROOT)/sub/b.h

uninstall_loose: FORCE
	-$(DEL_FILE) -r $(INSTALL_ROOT)/sub/b.h
	-$(DEL_DIR) $(INSTALL_ROOT)/sub
	-$(DEL_FILE) -r $(INSTALL_ROOT)/tool
	-$(DEL_DIR) $(INSTALL_ROOT) 


install: install_loose  FORCE

uninstall: uninstall_loose  FORCE

