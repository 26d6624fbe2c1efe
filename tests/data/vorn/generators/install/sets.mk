install_tools: first FORCE
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/usr/bin || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/usr/bin
	$(ZINSTALL_PROGRAM) @TMP@/src/tool '$(subst ','\'',$(INSTALL_ROOT))'/usr/bin/tool
	-strip '$(subst ','\'',$(INSTALL_ROOT))'/usr/bin/tool

uninstall_tools: FORCE
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/usr/bin/tool
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))'/usr/bin/ 


install_docs: first FORCE
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app
	$(ZINSTALL) @TMP@/src/docs '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/docs
	$(ZINSTALL) @TMP@/src/notes/A.txt '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/A.txt
	$(ZINSTALL) @TMP@/src/notes/b.txt '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/b.txt
	$(ZINSTALL_PROGRAM) @TMP@/src/notes/c.txt '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/c.txt
	-strip '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/c.txt

uninstall_docs: FORCE
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/c.txt
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/b.txt
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/A.txt
	-$(ZINSTALL) -remove @TMP@/src/docs '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/docs
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/doc/app/ 


install_notes: first FORCE
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/notes || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/notes
	$(ZINSTALL_PROGRAM) -match @TMP@/src/notes/\*.none '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/notes/

uninstall_notes: FORCE
	-$(ZINSTALL) -remove -match @TMP@/src/notes/\*.none '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/notes/
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/notes/ 


install_bin: first install_docs gen FORCE
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/opt/app/bin || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/opt/app/bin
	$(ZINSTALL_PROGRAM) @TMP@/src/app '$(subst ','\'',$(INSTALL_ROOT))'/opt/app/bin/app

uninstall_bin: FORCE
	-$(DEL_FILE) '$(subst ','\'',$(INSTALL_ROOT))'/opt/app/bin/app
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))'/opt/app/bin/ 


install_gen: first FORCE
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/usr/lib/app || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/usr/lib/app
	./generate --all

uninstall_gen: FORCE
	rm -f /usr/lib/app/generated
	-$(ZINSTALL) -remove-empty '$(subst ','\'',$(INSTALL_ROOT))'/usr/lib/app/ 


install_stamp: first FORCE
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/var/lib/app || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/var/lib/app
	


install_extra: first FORCE
	@test -d '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/extra || mkdir -p '$(subst ','\'',$(INSTALL_ROOT))'/usr/share/extra
	touch /usr/share/extra/stamp


install:pre1 pre2 install_tools install_docs install_notes install_bin install_gen install_stamp  FORCE

uninstall: uninstall_tools uninstall_docs uninstall_notes uninstall_bin uninstall_gen post FORCE

