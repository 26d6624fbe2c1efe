install_headers: first FORCE
	@test -d $(INSTALL_ROOT)/usr/include/app || mkdir -p $(INSTALL_ROOT)/usr/include/app
	-$(ZINSTALL) @TMP@/src/a.h $(INSTALL_ROOT)/usr/include/app/a.h
	@test -d $(INSTALL_ROOT)/usr/include/app/sub || mkdir -p $(INSTALL_ROOT)/usr/include/app/sub
	-$(ZINSTALL) @TMP@/src/sub/b.h $(INSTALL_ROOT)/usr/include/app/sub/b.h

uninstall_headers: FORCE
	-$(DEL_FILE) -r $(INSTALL_ROOT)/usr/include/app/sub/b.h
	-$(DEL_DIR) $(INSTALL_ROOT)/usr/include/app/sub
	-$(DEL_FILE) -r $(INSTALL_ROOT)/usr/include/app/a.h
	-$(DEL_DIR) $(INSTALL_ROOT)/usr/include/app/ 


install: install_headers  FORCE

uninstall: uninstall_headers  FORCE

