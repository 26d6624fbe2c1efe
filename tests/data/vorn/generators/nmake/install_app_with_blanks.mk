####### Install

install_target: first FORCE
	@if not exist "C:$(INSTALL_ROOT)\Program Files\My App" mkdir "C:$(INSTALL_ROOT)\Program Files\My App" & if not exist "C:$(INSTALL_ROOT)\Program Files\My App" exit 1
	$(INSTALL_FILE) $(DESTDIR_TARGET) "C:$(INSTALL_ROOT)\Program Files\My App\My App.exe"

uninstall_target: FORCE
	-$(DEL_FILE) "C:$(INSTALL_ROOT)\Program Files\My App\My App.exe"
	-$(ZINSTALL) -remove-empty "C:$(INSTALL_ROOT)\Program Files\My App" 


install_docs: first FORCE
	@if not exist "C:$(INSTALL_ROOT)\Program Files\My App\doc" mkdir "C:$(INSTALL_ROOT)\Program Files\My App\doc" & if not exist "C:$(INSTALL_ROOT)\Program Files\My App\doc" exit 1
	$(ZINSTALL) "@TMP@\app\read me.txt" "C:$(INSTALL_ROOT)\Program Files\My App\doc\read me.txt"

uninstall_docs: FORCE
	-$(DEL_FILE) "C:$(INSTALL_ROOT)\Program Files\My App\doc\read me.txt"
	-$(ZINSTALL) -remove-empty "C:$(INSTALL_ROOT)\Program Files\My App\doc" 


install: install_target install_docs  FORCE

uninstall: uninstall_target uninstall_docs  FORCE

FORCE:

