# The Windows build (cross-compiled with MinGW-w64 by script/windows): the programs' icon and
# version resources, what they need at run time copied beside them, and the installer
# (`cmake --build build-windows --target installer` writes
# build-windows/vexa-excel-import-<version>-setup.exe with NSIS).

# The window is a GUI program: no console opens with it.
set_target_properties(vexa-excel-import PROPERTIES WIN32_EXECUTABLE ON)

set(VEXA_ICO ${VEXA_PACKAGE_DIR}/vexa-excel-import.ico)
add_custom_command(OUTPUT ${VEXA_ICO}
  COMMAND vexa-iconpng --ico ${VEXA_ICO} 16 24 32 48 64 128 256
  DEPENDS vexa-iconpng
  COMMENT "Painting the program's Windows icon")
string(REPLACE "." "," VERSION_COMMAS "${PROJECT_VERSION}")
foreach(program vexa-excel-import vexa-import)
  set(PROGRAM ${program})
  if(program STREQUAL "vexa-excel-import")
    set(DESCRIPTION "Vexa通用财务版Excel导入工具")
  else()
    set(DESCRIPTION "Vexa通用财务版Excel导入工具的命令行")
  endif()
  set(ICON_LINE "1 ICON \"${VEXA_ICO}\"")
  configure_file(${CMAKE_SOURCE_DIR}/package/windows/version.rc.in ${VEXA_PACKAGE_DIR}/${program}.rc @ONLY)
  target_sources(${program} PRIVATE ${VEXA_PACKAGE_DIR}/${program}.rc)
  set_source_files_properties(${VEXA_PACKAGE_DIR}/${program}.rc PROPERTIES OBJECT_DEPENDS ${VEXA_ICO})
endforeach()

# What the programs load: the toolchain's DLLs, the MinGW runtime, Qt's plugins (the Windows
# display, offscreen for scripted runs, the SQLite and ODBC drivers, the Windows style, the
# icon and picture formats) and Qt's Chinese translations.
set(VEXA_MINGW_ROOT "" CACHE PATH "The toolchain: the folder holding qt/ and prefix/")
execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-libgcc-file-name
  OUTPUT_VARIABLE libgcc OUTPUT_STRIP_TRAILING_WHITESPACE)
get_filename_component(gcc_dir ${libgcc} DIRECTORY)
set(VEXA_RUNTIME_DLLS
  ${VEXA_MINGW_ROOT}/qt/bin/Qt6Core.dll ${VEXA_MINGW_ROOT}/qt/bin/Qt6Gui.dll
  ${VEXA_MINGW_ROOT}/qt/bin/Qt6Widgets.dll ${VEXA_MINGW_ROOT}/qt/bin/Qt6Sql.dll
  ${gcc_dir}/libstdc++-6.dll ${gcc_dir}/libgcc_s_seh-1.dll
  /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll)
file(GLOB prefix_dlls ${VEXA_MINGW_ROOT}/prefix/bin/*.dll)
list(APPEND VEXA_RUNTIME_DLLS ${prefix_dlls})
set(VEXA_PLUGINS platforms/qwindows.dll platforms/qoffscreen.dll sqldrivers/qsqlite.dll
  sqldrivers/qsqlodbc.dll styles/qwindowsvistastyle.dll imageformats/qico.dll
  imageformats/qjpeg.dll imageformats/qgif.dll)
set(VEXA_QT_QM ${VEXA_MINGW_ROOT}/qt/translations/qtbase_zh_CN.qm)
if(NOT EXISTS ${VEXA_QT_QM})
  set(VEXA_QT_QM /usr/share/qt6/translations/qtbase_zh_CN.qm)
endif()

# The build folder holds them as the installed folder does, so a built program runs there.
set(copy_commands)
foreach(dll ${VEXA_RUNTIME_DLLS})
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E copy_if_different ${dll} ${CMAKE_BINARY_DIR})
endforeach()
foreach(plugin ${VEXA_PLUGINS})
  get_filename_component(dir ${plugin} DIRECTORY)
  list(APPEND copy_commands COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/${dir}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VEXA_MINGW_ROOT}/qt/plugins/${plugin} ${CMAKE_BINARY_DIR}/${dir})
endforeach()
add_custom_target(windowsruntime ALL ${copy_commands}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/translations
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${VEXA_QT_QM} ${CMAKE_BINARY_DIR}/translations
  COMMENT "Copying the DLLs, Qt's plugins and translations beside the programs")

# The installed folder: the programs and what they load, the T3 scripts, the help, the
# account-set template, the examples; and the note that makes each user's program folder
# (settings, account sets) %APPDATA%\vexa-excel-import, as the installed folder is not theirs
# to write in.
install(TARGETS vexa-excel-import vexa-import RUNTIME DESTINATION .)
install(FILES ${VEXA_RUNTIME_DLLS} DESTINATION .)
foreach(plugin ${VEXA_PLUGINS})
  get_filename_component(dir ${plugin} DIRECTORY)
  install(FILES ${VEXA_MINGW_ROOT}/qt/plugins/${plugin} DESTINATION ${dir})
endforeach()
install(FILES ${VEXA_QT_QM} DESTINATION translations)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/T3SQL DESTINATION .)
install(FILES ${CMAKE_BINARY_DIR}/help/index.html DESTINATION help)
install(FILES ${VEXA_PACKAGE_DIR}/Backup/DBdemo.sys DESTINATION Backup)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/examples/ DESTINATION examples FILES_MATCHING PATTERN "*.xlsx"
  PATTERN source EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/package/windows/UserFolder.ini DESTINATION .)
install(FILES ${VEXA_ICO} ${CMAKE_SOURCE_DIR}/README.md DESTINATION .)

find_program(VEXA_MAKENSIS makensis)
set(VEXA_INSTALLER ${CMAKE_BINARY_DIR}/vexa-excel-import-${PROJECT_VERSION}-setup.exe)
set(VEXA_STAGE ${CMAKE_BINARY_DIR}/installer-stage)
add_custom_target(installer
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${VEXA_STAGE}
  COMMAND ${CMAKE_COMMAND} --install ${CMAKE_BINARY_DIR} --prefix ${VEXA_STAGE} --strip
  COMMAND ${CMAKE_COMMAND} -DSTAGE=${VEXA_STAGE} -DOUT=${CMAKE_BINARY_DIR}/installer-files.nsh
          -P ${CMAKE_SOURCE_DIR}/package/windows/UninstallList.cmake
  COMMAND ${VEXA_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
          -DVERSION4=${PROJECT_VERSION} -DSTAGE=${VEXA_STAGE} -DOUTFILE=${VEXA_INSTALLER}
          -DFILELIST=${CMAKE_BINARY_DIR}/installer-files.nsh
          ${CMAKE_SOURCE_DIR}/package/windows/installer.nsi
  DEPENDS vexa-excel-import vexa-import helppage packagefiles windowsruntime
  COMMENT "Making ${VEXA_INSTALLER}")
