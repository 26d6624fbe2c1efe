####### Install

install_target: first FORCE
	@if not exist "C:$(INSTALL_ROOT)\Program Files\My Lib" mkdir "C:$(INSTALL_ROOT)\Program Files\My Lib" & if not exist "C:$(INSTALL_ROOT)\Program Files\My Lib" exit 1
	$(INSTALL_FILE) "My Lib.prl" "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.prl"
	@if not exist "C:$(INSTALL_ROOT)\Program Files\My Lib" mkdir "C:$(INSTALL_ROOT)\Program Files\My Lib" & if not exist "C:$(INSTALL_ROOT)\Program Files\My Lib" exit 1
	$(INSTALL_FILE) "My Lib.pc" "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.pc"
	-$(INSTALL_FILE) "$(DESTDIR)My Lib.lib" "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.lib"
	$(INSTALL_FILE) $(DESTDIR_TARGET) "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.dll"
	-$(INSTALL_FILE) "$(DESTDIR)My Lib.pdb" "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.pdb"

uninstall_target: FORCE
	-$(DEL_FILE) "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.prl" 
	 -$(DEL_FILE) "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.pc" 
	 -$(DEL_FILE) "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.lib" 
	 -$(DEL_FILE) "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.dll" 
	 -$(DEL_FILE) "C:$(INSTALL_ROOT)\Program Files\My Lib\My Lib.pdb"
	-$(ZINSTALL) -remove-empty "C:$(INSTALL_ROOT)\Program Files\My Lib" 


install_dlltarget: first FORCE
	@if not exist "C:$(INSTALL_ROOT)\Program Files\My Lib\bin" mkdir "C:$(INSTALL_ROOT)\Program Files\My Lib\bin" & if not exist "C:$(INSTALL_ROOT)\Program Files\My Lib\bin" exit 1
	$(INSTALL_FILE) $(DESTDIR_TARGET) "C:$(INSTALL_ROOT)\Program Files\My Lib\bin\My Lib.dll"
	-$(INSTALL_FILE) "$(DESTDIR)My Lib.pdb" "C:$(INSTALL_ROOT)\Program Files\My Lib\bin\My Lib.pdb"

uninstall_dlltarget: FORCE
	-$(DEL_FILE) "C:$(INSTALL_ROOT)\Program Files\My Lib\bin\My Lib.dll" 
	 -$(DEL_FILE) "C:$(INSTALL_ROOT)\Program Files\My Lib\bin\My Lib.pdb"
	-$(ZINSTALL) -remove-empty "C:$(INSTALL_ROOT)\Program Files\My Lib\bin" 


install: install_target install_dlltarget  FORCE

uninstall: uninstall_target uninstall_dlltarget  FORCE

FORCE:

