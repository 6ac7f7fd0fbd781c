# Installing the game as a desktop program: kv in bin/ (games/ in the
# package), its game folder in share/games/kv/ (never the player's data
# folder, which holds the saves), the desktop entry, icons, AppStream data,
# manual page, README, copyright and changelog; and the Debian package made
# from the same layout.
set(KV_DOC_DIR ${CMAKE_INSTALL_FULL_DOCDIR})
set(KV_SHARE ${CMAKE_INSTALL_DATADIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/kv.desktop.in ${CMAKE_BINARY_DIR}/${KV_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kv.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${KV_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kv.6.in ${CMAKE_BINARY_DIR}/kv.6 @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/changelog ${CMAKE_BINARY_DIR}/changelog COPYONLY)
# Manual pages and changelogs are shipped compressed, without a time stamp
# or file name in the gzip header, so the same sources give the same files.
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/kv.6.gz ${CMAKE_BINARY_DIR}/changelog.gz
                   COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/kv.6 ${CMAKE_BINARY_DIR}/changelog
                   DEPENDS ${CMAKE_BINARY_DIR}/kv.6 ${CMAKE_BINARY_DIR}/changelog
                   COMMENT "Compressing the manual page and the changelog")
add_custom_target(kv_docs ALL DEPENDS ${CMAKE_BINARY_DIR}/kv.6.gz ${CMAKE_BINARY_DIR}/changelog.gz)

install(TARGETS kv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# A stripped program also loses the compiler's notes, which nothing reads.
install(CODE "if(CMAKE_INSTALL_DO_STRIP)
  execute_process(COMMAND ${CMAKE_STRIP} --remove-section=.comment --remove-section=.note
                  \"\$ENV{DESTDIR}${CMAKE_INSTALL_FULL_BINDIR}/kv\")
endif()")
# The generated game folder, without what a portable game keeps for its
# player there (save, broken copies, record, settings, lock, half-written files).
install(DIRECTORY ${KV_GAME_DIR}/cg ${KV_GAME_DIR}/dat ${KV_GAME_DIR}/icons
        DESTINATION ${KV_GAME_DATA_DIR}
        PATTERN "my.dat*" EXCLUDE
        PATTERN "settings.txt" EXCLUDE
        PATTERN "*lock*" EXCLUDE
        PATTERN "*.tmp-*" EXCLUDE)
foreach(size 16 32 48 64 128 256)
  install(FILES ${KV_GAME_DIR}/icons/${size}.png
          DESTINATION ${KV_SHARE}/icons/hicolor/${size}x${size}/apps RENAME ${KV_APP_ID}.png)
endforeach()
install(FILES ${KV_GAME_DIR}/icons/kv.svg
        DESTINATION ${KV_SHARE}/icons/hicolor/scalable/apps RENAME ${KV_APP_ID}.svg)
install(FILES ${CMAKE_BINARY_DIR}/${KV_APP_ID}.desktop DESTINATION ${KV_SHARE}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${KV_APP_ID}.metainfo.xml DESTINATION ${KV_SHARE}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/kv.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${CMAKE_CURRENT_LIST_DIR}/copyright
              ${CMAKE_BINARY_DIR}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kv)
set(CPACK_PACKAGE_VENDOR "The K.V. developers")
set(CPACK_PACKAGE_CONTACT "The K.V. developers <kv@quorvatle.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "military shooting game over a gun sight")
# Lines of at most 80 characters, as the package's description is shown.
set(CPACK_PACKAGE_DESCRIPTION
    "Look over a gun sight at a battlefield of soldiers, trucks and an armoured
vehicle. Clear four missions, buy arms in the weapon shop between them with the
money your kills earn, build chains of kills for a higher score and climb the
top-ten ranking of each difficulty.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries' packages, found by dpkg-shlibdeps
# The Japanese face of the game's text and a General MIDI soundfont for its music.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, timgm6mb-soundfont | fluid-soundfont-gm")
set(CPACK_STRIP_FILES ON)
include(CPack)
