lib/Kit.framework/Versions/A/Resources/Info.plist: 
	@test -d lib/Kit.framework/Versions/A/Resources || mkdir -p lib/Kit.framework/Versions/A/Resources
	@$(DEL_FILE) lib/Kit.framework/Versions/A/Resources/Info.plist
	@sed -e "s,@SHORT_VERSION@,1.0,g" -e "s,\$${VORN_SHORT_VERSION},1.0,g" -e "s,@FULL_VERSION@,1.0.0,g" -e "s,\$${VORN_FULL_VERSION},1.0.0,g" -e "s,@TYPEINFO@,????,g" -e "s,\$${VORN_PKGINFO_TYPEINFO},????,g" -e "s,@BUNDLEIDENTIFIER@,org.example.Kit,g" -e "s,\$${PRODUCT_BUNDLE_IDENTIFIER},org.example.Kit,g" -e "s,\$${MACOSX_DEPLOYMENT_TARGET},,g" -e "s,\$${IPHONEOS_DEPLOYMENT_TARGET},,g" -e "s,\$${TVOS_DEPLOYMENT_TARGET},,g" -e "s,\$${WATCHOS_DEPLOYMENT_TARGET},,g" -e "s,@LIBRARY@,Kit,g" -e "s,\$${EXECUTABLE_NAME},Kit,g" -e "s,@TYPEINFO@,????,g" -e "s,\$${VORN_PKGINFO_TYPEINFO},????,g" @MKSPECS@/linux-g++/Info.plist.lib >lib/Kit.framework/Versions/A/Resources/Info.plist
lib/Kit.framework/Versions/A/Headers/sub/kit.h: include/kit.h
	@test -d lib/Kit.framework/Versions/A/Headers/sub || mkdir -p lib/Kit.framework/Versions/A/Headers/sub
	@$(DEL_FILE) lib/Kit.framework/Versions/A/Headers/sub/kit.h
	@$(COPY_FILE) include/kit.h lib/Kit.framework/Versions/A/Headers/sub/kit.h
lib/Kit.framework/Resources:
	@test -d lib/Kit.framework/ || mkdir -p lib/Kit.framework/
	@$(SYMLINK) Versions/Current/Resources lib/Kit.framework/
lib/Kit.framework/Headers:
	@test -d lib/Kit.framework/ || mkdir -p lib/Kit.framework/
	@$(SYMLINK) Versions/Current/Headers lib/Kit.framework/
lib/Kit.framework/Versions/Current: $(MAKEFILE)
	@test -d lib/Kit.framework/Versions || mkdir -p lib/Kit.framework/Versions
	@-$(DEL_FILE) lib/Kit.framework/Versions/Current
	@$(SYMLINK) A lib/Kit.framework/Versions/Current
