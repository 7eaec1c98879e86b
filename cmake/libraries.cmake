# The libraries the engine, its two back ends and the game are built against.
find_package(PkgConfig REQUIRED)
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2)
pkg_check_modules(SDL2_IMAGE REQUIRED IMPORTED_TARGET SDL2_image)
pkg_check_modules(OSMESA REQUIRED IMPORTED_TARGET osmesa)
pkg_check_modules(GL REQUIRED IMPORTED_TARGET gl)
pkg_check_modules(VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
