install_tools: first FORCE
	@test -d $(INSTALL_ROOT)/usr/bin || mkdir -p $(INSTALL_ROOT)/usr/bin
	-$(ZINSTALL_PROGRAM) @TMP@/src/tool $(INSTALL_ROOT)/usr/bin/tool
	-strip $(INSTALL_ROOT)/usr/bin/tool

uninstall_tools: FORCE
	-$(DEL_FILE) -r $(INSTALL_ROOT)/usr/bin/tool
	-$(DEL_DIR) $(INSTALL_ROOT)/usr/bin/ 


install_docs: first FORCE
	@test -d $(INSTALL_ROOT)/usr/share/doc/app || mkdir -p $(INSTALL_ROOT)/usr/share/doc/app
	-$(ZINSTALL) @TMP@/src/docs $(INSTALL_ROOT)/usr/share/doc/app/docs
	-$(ZINSTALL) @TMP@/src/notes/A.txt $(INSTALL_ROOT)/usr/share/doc/app/A.txt
	-$(ZINSTALL) @TMP@/src/notes/b.txt $(INSTALL_ROOT)/usr/share/doc/app/b.txt
	-$(ZINSTALL_PROGRAM) @TMP@/src/notes/c.txt $(INSTALL_ROOT)/usr/share/doc/app/c.txt
	-strip $(INSTALL_ROOT)/usr/share/doc/app/c.txt

uninstall_docs: FORCE
	-$(DEL_FILE) -r $(INSTALL_ROOT)/usr/share/doc/app/c.txt
	-$(DEL_FILE) -r $(INSTALL_ROOT)/usr/share/doc/app/b.txt
	-$(DEL_FILE) -r $(INSTALL_ROOT)/usr/share/doc/app/A.txt
	-$(DEL_FILE) -r $(INSTALL_ROOT)/usr/share/doc/app/docs
	-$(DEL_DIR) $(INSTALL_ROOT)/usr/share/doc/app/ 


install_notes: first FORCE
	@test -d $(INSTALL_ROOT)/usr/share/notes || mkdir -p $(INSTALL_ROOT)/usr/share/notes
	-$(ZINSTALL_PROGRAM) @TMP@/src/notes/*.none $(INSTALL_ROOT)/usr/share/notes/*.none

uninstall_notes: FORCE
	-$(DEL_FILE) -r $(INSTALL_ROOT)/usr/share/notes/*.none
	-$(DEL_DIR) $(INSTALL_ROOT)/usr/share/notes/ 


install_bin: first install_docs gen FORCE
	@test -d $(INSTALL_ROOT)/opt/app/bin || mkdir -p $(INSTALL_ROOT)/opt/app/bin
	-$(ZINSTALL_PROGRAM) @TMP@/src/app $(INSTALL_ROOT)/opt/app/bin/app

uninstall_bin: FORCE
	-$(DEL_FILE) -r $(INSTALL_ROOT)/opt/app/bin/app
	-$(DEL_DIR) $(INSTALL_ROOT)/opt/app/bin/ 


install_gen: first FORCE
	@test -d $(INSTALL_ROOT)/usr/lib/app || mkdir -p $(INSTALL_ROOT)/usr/lib/app
	./generate --all

uninstall_gen: FORCE
	rm -f /usr/lib/app/generated
	-$(DEL_DIR) $(INSTALL_ROOT)/usr/lib/app/ 


install_stamp: first FORCE
	@test -d $(INSTALL_ROOT)/var/lib/app || mkdir -p $(INSTALL_ROOT)/var/lib/app
	


install_extra: first FORCE
	@test -d $(INSTALL_ROOT)/usr/share/extra || mkdir -p $(INSTALL_ROOT)/usr/share/extra
	touch /usr/share/extra/stamp


install:pre1 pre2 install_tools install_docs install_notes install_bin install_gen install_stamp  FORCE

uninstall: uninstall_tools uninstall_docs uninstall_notes uninstall_bin uninstall_gen post FORCE

