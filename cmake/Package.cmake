# The Debian package: `make package` writes garvina-aktar_VERSION_ARCH.deb into the build folder.
set(doc_dir share/doc/${PROJECT_NAME})
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "garvina-aktar geliştiricileri <garvina-aktar@example.org>")

# A changelog in Debian's format, dated by SOURCE_DATE_EPOCH where that is set.
string(TIMESTAMP changelog_date "%a, %d %b %Y %H:%M:%S +0000" UTC)
set(changelog ${CMAKE_BINARY_DIR}/doc/changelog)
configure_file(data/changelog.in ${changelog} @ONLY)
add_custom_command(OUTPUT ${changelog}.gz
  COMMAND gzip -9n -c ${changelog} > ${changelog}.gz
  DEPENDS ${changelog}
  VERBATIM)
add_custom_target(package-changelog ALL DEPENDS ${changelog}.gz)
install(FILES README.md data/copyright ${changelog}.gz DESTINATION ${doc_dir})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Excel çalışma kitaplarındaki tanımları Garvina veritabanına aktarır")
# Each line of the long description at most 79 characters, none beginning with ".".
set(CPACK_PACKAGE_DESCRIPTION
    "Cari, stok, işçilik, araç ve satış fiyatı tanımlarını bir çalışma kitabının
(.xls, .xlsx, .ods) ilk sayfasından satır satır bir Garvina firma veritabanına
(SQLite, PostgreSQL ya da ODBC üzerinden SQL Server) aktarır ve aktarılamayan
kayıtları listeler. Aynı aktarım bir pencereden ya da komut satırından yapılır.")
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# The libraries the program links are found by dpkg-shlibdeps. Qt loads its SQL drivers as
# plugins, which no such computation can see: they are named here. The platform plugin (xcb)
# ships in libqt6gui6, which the computation finds through libQt6Gui.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-psql, libqt6sql6-odbc")
# FreeTDS's ODBC driver reaches SQL Server; the dialog font is substituted by Liberation Sans.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, fonts-liberation, qt6-translations-l10n")

include(CPack)
