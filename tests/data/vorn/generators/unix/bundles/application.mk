foo.app/Contents/PkgInfo: 
	@test -d foo.app/Contents || mkdir -p foo.app/Contents
	@$(DEL_FILE) foo.app/Contents/PkgInfo
	@echo "APPL????" > foo.app/Contents/PkgInfo
foo.app/Contents/Resources/empty.lproj: 
	@test -d foo.app/Contents/Resources || mkdir -p foo.app/Contents/Resources
	@touch foo.app/Contents/Resources/empty.lproj
	
foo.app/Contents/Info.plist: 
	@test -d foo.app/Contents || mkdir -p foo.app/Contents
	@$(DEL_FILE) foo.app/Contents/Info.plist
	@sed -e "s,@SHORT_VERSION@,1.2,g" -e "s,\$${VORN_SHORT_VERSION},1.2,g" -e "s,@FULL_VERSION@,1.2.3,g" -e "s,\$${VORN_FULL_VERSION},1.2.3,g" -e "s,@TYPEINFO@,????,g" -e "s,\$${VORN_PKGINFO_TYPEINFO},????,g" -e "s,@BUNDLEIDENTIFIER@,org.vorn.foo,g" -e "s,\$${PRODUCT_BUNDLE_IDENTIFIER},org.vorn.foo,g" -e "s,\$${MACOSX_DEPLOYMENT_TARGET},10.13,g" -e "s,\$${IPHONEOS_DEPLOYMENT_TARGET},,g" -e "s,\$${TVOS_DEPLOYMENT_TARGET},,g" -e "s,\$${WATCHOS_DEPLOYMENT_TARGET},,g" -e "s,@ICON@,app.icns,g" -e "s,\$${ASSETCATALOG_COMPILER_APPICON_NAME},app.icns,g" -e "s,@EXECUTABLE@,foo,g" -e "s,@LIBRARY@,foo,g" -e "s,\$${EXECUTABLE_NAME},foo,g" -e "s,@TYPEINFO@,????,g" -e "s,\$${VORN_PKGINFO_TYPEINFO},????,g" Info.plist.in >foo.app/Contents/Info.plist
foo.app/Contents/Resources/app.icns: icons/app.icns
	@test -d foo.app/Contents/Resources/ || mkdir -p foo.app/Contents/Resources/
	@$(DEL_FILE) foo.app/Contents/Resources/app.icns
	@$(COPY_FILE) icons/app.icns foo.app/Contents/Resources/app.icns
foo.app/Contents/Resources/manual/docs: docs
	@test -d foo.app/Contents/Resources/manual || mkdir -p foo.app/Contents/Resources/manual
	@$(DEL_FILE) -r foo.app/Contents/Resources/manual/docs
	@$(COPY_DIR) docs foo.app/Contents/Resources/manual/docs
foo.app/Contents/Resources/manual/made.txt: made.txt
	@test -d foo.app/Contents/Resources/manual || mkdir -p foo.app/Contents/Resources/manual
	@$(DEL_FILE) foo.app/Contents/Resources/manual/made.txt
	@$(COPY_FILE) made.txt foo.app/Contents/Resources/manual/made.txt
