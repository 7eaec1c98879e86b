# The picture tests write their own PNG, JPEG and TIFF fixtures with the codec libraries.
pkg_check_modules(PICTURE_CODECS REQUIRED IMPORTED_TARGET libpng libjpeg libtiff-4)
target_link_libraries(test_picture PRIVATE PkgConfig::PICTURE_CODECS)
