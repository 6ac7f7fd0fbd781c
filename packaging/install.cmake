# Installing the game as a desktop program: kv in bin/, its game folder in
# share/kv/, the desktop entry, icons, AppStream data, manual page and README;
# and the Debian package made from the same layout.
set(KV_DOC_DIR ${CMAKE_INSTALL_FULL_DOCDIR})
set(KV_SHARE ${CMAKE_INSTALL_DATADIR})

configure_file(${CMAKE_CURRENT_LIST_DIR}/kv.desktop.in ${CMAKE_BINARY_DIR}/${KV_APP_ID}.desktop @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kv.metainfo.xml.in
               ${CMAKE_BINARY_DIR}/${KV_APP_ID}.metainfo.xml @ONLY)
configure_file(${CMAKE_CURRENT_LIST_DIR}/kv.6.in ${CMAKE_BINARY_DIR}/kv.6 @ONLY)

install(TARGETS kv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The generated game folder, without what a portable game keeps for its
# player there (save, broken copies, record, settings, lock, half-written files).
install(DIRECTORY ${KV_GAME_DIR}/cg ${KV_GAME_DIR}/dat ${KV_GAME_DIR}/icons
        DESTINATION ${KV_SHARE}/kv
        PATTERN "my.dat*" EXCLUDE
        PATTERN "settings.txt" EXCLUDE
        PATTERN "*lock*" EXCLUDE
        PATTERN "*.tmp-*" EXCLUDE)
foreach(size 16 32 48 64 128 256)
  install(FILES ${KV_GAME_DIR}/icons/${size}.png
          DESTINATION ${KV_SHARE}/icons/hicolor/${size}x${size}/apps RENAME ${KV_APP_ID}.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/${KV_APP_ID}.desktop DESTINATION ${KV_SHARE}/applications)
install(FILES ${CMAKE_BINARY_DIR}/${KV_APP_ID}.metainfo.xml DESTINATION ${KV_SHARE}/metainfo)
install(FILES ${CMAKE_BINARY_DIR}/kv.6 DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kv)
set(CPACK_PACKAGE_VENDOR "K.V.")
set(CPACK_PACKAGE_CONTACT "K.V. <kv@quorvatle.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "military shooting game over a gun sight")
set(CPACK_PACKAGE_DESCRIPTION
    "Look over a gun sight at a battlefield of soldiers, trucks and an armoured vehicle; clear four missions, buy arms between them and climb the rankings.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)  # the libraries' packages, found by dpkg-shlibdeps
# The Japanese face of the game's text and a General MIDI soundfont for its music.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic, timgm6mb-soundfont | fluid-soundfont-gm")
set(CPACK_STRIP_FILES ON)
include(CPack)
