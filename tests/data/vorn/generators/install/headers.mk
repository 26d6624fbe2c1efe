install_headers: first FORCE
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app
	$(ZINSTALL) @TMP@/src/a.h '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app/a.h
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app/sub || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app/sub
	$(ZINSTALL) @TMP@/src/sub/b.h '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app/sub/b.h

uninstall_headers: FORCE
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app/sub/b.h
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app/sub
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app/a.h
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))'/usr/include/app/ 


install: install_headers  FORCE

uninstall: uninstall_headers  FORCE

