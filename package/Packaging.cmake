# The Debian package: `cmake --build build --target package` (or `cpack -G DEB` in the build
# folder) writes build/vexa-excel-import_<version>_<arch>.deb.
#
# The program folder of the package is /opt/vexa-excel-import: both programs with the T3
# scripts, the account-set template Backup/DBdemo.sys, the help and the icon beside them, as
# in the build folder. /usr/bin holds a launcher for each program that gives every user a
# program folder of their own (see package/launcher.in).

set(VEXA_INSTALL_DIR opt/vexa-excel-import)

# The template for new account sets is the demo's account set, made by `vexa-import demo` at
# build time in a scratch program folder of its own, so a template already beside the built
# programs (perhaps the product's own) is never touched.
set(VEXA_PACKAGE_DIR ${CMAKE_BINARY_DIR}/package)
add_custom_command(OUTPUT ${VEXA_PACKAGE_DIR}/Backup/DBdemo.sys
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VEXA_PACKAGE_DIR}/Backup
  COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:vexa-import> "-DEMULATOR=${CMAKE_CROSSCOMPILING_EMULATOR}"
          -DWORK=${VEXA_PACKAGE_DIR}/template-home -DOUT=${VEXA_PACKAGE_DIR}/Backup/DBdemo.sys
          -P ${CMAKE_SOURCE_DIR}/package/MakeTemplate.cmake
  DEPENDS vexa-import ${CMAKE_SOURCE_DIR}/package/MakeTemplate.cmake
  COMMENT "Writing the account-set template of the package")

add_executable(vexa-iconpng tools/IconPng.cpp)
target_link_libraries(vexa-iconpng PRIVATE Qt6::Gui)
set(VEXA_ICON_SIZES 48 64 128 256)
set(VEXA_ICON_PNGS)
foreach(size ${VEXA_ICON_SIZES})
  list(APPEND VEXA_ICON_PNGS ${VEXA_PACKAGE_DIR}/icons/${size}x${size}/vexa-excel-import.png)
endforeach()
add_custom_command(OUTPUT ${VEXA_ICON_PNGS}
  COMMAND vexa-iconpng ${VEXA_PACKAGE_DIR}/icons ${VEXA_ICON_SIZES}
  DEPENDS vexa-iconpng
  COMMENT "Painting the program's icon")

add_custom_target(packagefiles ALL DEPENDS ${VEXA_PACKAGE_DIR}/Backup/DBdemo.sys ${VEXA_ICON_PNGS})

# The Windows build has its installer instead of the Debian package.
if(WIN32)
  include(${CMAKE_SOURCE_DIR}/package/windows/Windows.cmake)
  return()
endif()

foreach(program vexa-import vexa-excel-import)
  set(PROGRAM ${program})
  set(INSTALL_DIR ${VEXA_INSTALL_DIR})
  configure_file(${CMAKE_SOURCE_DIR}/package/launcher.in ${VEXA_PACKAGE_DIR}/bin/${program} @ONLY)
endforeach()

install(TARGETS vexa-excel-import vexa-import RUNTIME DESTINATION ${VEXA_INSTALL_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/T3SQL DESTINATION ${VEXA_INSTALL_DIR})
install(FILES ${CMAKE_BINARY_DIR}/help/index.html DESTINATION ${VEXA_INSTALL_DIR}/help)
install(FILES ${VEXA_PACKAGE_DIR}/Backup/DBdemo.sys DESTINATION ${VEXA_INSTALL_DIR}/Backup)
# The sample workbooks and their CSV sources, so an installed user has the first steps' files.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION ${VEXA_INSTALL_DIR}/examples
        FILES_MATCHING PATTERN "*.xlsx" PATTERN "*.csv")
install(PROGRAMS ${VEXA_PACKAGE_DIR}/bin/vexa-import ${VEXA_PACKAGE_DIR}/bin/vexa-excel-import DESTINATION usr/bin)
install(FILES ${CMAKE_SOURCE_DIR}/package/vexa-excel-import.desktop DESTINATION usr/share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/package/vexa-excel-import.svg DESTINATION usr/share/icons/hicolor/scalable/apps)
foreach(size ${VEXA_ICON_SIZES})
  install(FILES ${VEXA_PACKAGE_DIR}/icons/${size}x${size}/vexa-excel-import.png
          DESTINATION usr/share/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION usr/share/doc/vexa-excel-import)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vexa-excel-import)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /)
set(CPACK_PACKAGE_CONTACT "Vexa Excel import <support@vexa.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Vexa通用财务版Excel导入工具 — spreadsheet and T3 imports into Vexa account sets")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Loads departments, staff, business units, goods, projects, currencies, the chart of accounts, opening balances and vouchers from spreadsheets into Vexa account sets, migrates 用友T3 account sets and converts T3 UFO reports. The window vexa-excel-import and the command line vexa-import share one core; an embedded server of SQLite files plays SQL Server for trying it out.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
# The libraries the programs link come from dpkg-shlibdeps; what Qt loads at run time (the
# SQL drivers: SQLite for the embedded server, ODBC for SQL Server; the display plugins) is
# named here, with Qt's Chinese texts for its own dialogs and buttons.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libqt6sql6-sqlite, libqt6sql6-odbc, qt6-qpa-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "tdsodbc, unixodbc")
include(CPack)
