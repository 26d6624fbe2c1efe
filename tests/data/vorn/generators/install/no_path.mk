install_loose: first FORCE
	$(ZINSTALL_PROGRAM) @TMP@/src/tool '$(subst ','\'',$(INSTALL_ROOT))'/tool
	-strip '$(subst ','\'',$(INSTALL_ROOT))'/tool
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/sub || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/sub
	$(ZINSTALL) @TMP@/src/sub/b.h '$(subst ','\'',$(INSTALL_ROOT))'/sub/b.h

uninstall_loose: FORCE
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/sub/b.h
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))'/sub
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/tool
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))' 


install: install_loose  FORCE

uninstall: uninstall_loose  FORCE

