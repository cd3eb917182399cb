# The shared library libtarnbeck: the functions of include/tarnbeck/ over the
# engine, which it holds (the engine's own symbols stay hidden).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

file(GLOB TARNBECK_API_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/api/*.cpp)
add_library(tarnbeck_lib SHARED ${TARNBECK_API_SOURCES})
add_library(Tarnbeck::tarnbeck ALIAS tarnbeck_lib)
target_link_libraries(tarnbeck_lib PRIVATE tarnbeck_batch)
target_include_directories(tarnbeck_lib PUBLIC
  $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/include>
  $<INSTALL_INTERFACE:${CMAKE_INSTALL_INCLUDEDIR}>)
target_compile_features(tarnbeck_lib PUBLIC cxx_std_20)
set_target_properties(tarnbeck_lib PROPERTIES
  OUTPUT_NAME tarnbeck
  VERSION ${PROJECT_VERSION}.0
  SOVERSION ${PROJECT_VERSION_MAJOR}
  EXPORT_NAME tarnbeck)
tarnbeck_set_warnings(tarnbeck_lib)

install(TARGETS tarnbeck_lib EXPORT TarnbeckTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/tarnbeck
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(TARNBECK_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Tarnbeck)
install(EXPORT TarnbeckTargets NAMESPACE Tarnbeck:: DESTINATION ${TARNBECK_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/TarnbeckConfig.cmake.in
  ${PROJECT_BINARY_DIR}/TarnbeckConfig.cmake INSTALL_DESTINATION ${TARNBECK_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/TarnbeckConfigVersion.cmake
  COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/TarnbeckConfig.cmake
              ${PROJECT_BINARY_DIR}/TarnbeckConfigVersion.cmake
  DESTINATION ${TARNBECK_CMAKE_DIR})

# pkg-config: the paths relative to where the .pc file lies, so an install
# under any prefix (cmake --install --prefix) finds its own files.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
  set(TARNBECK_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
else()
  set(TARNBECK_PC_PREFIX "\${pcfiledir}")
  string(REPLACE "/" ";" _parts "${CMAKE_INSTALL_LIBDIR}/pkgconfig")
  foreach(_part IN LISTS _parts)
    string(APPEND TARNBECK_PC_PREFIX "/..")
  endforeach()
endif()
foreach(_dir LIBDIR INCLUDEDIR)
  if(IS_ABSOLUTE "${CMAKE_INSTALL_${_dir}}")
    set(TARNBECK_PC_${_dir} "${CMAKE_INSTALL_${_dir}}")
  else()
    set(TARNBECK_PC_${_dir} "\${prefix}/${CMAKE_INSTALL_${_dir}}")
  endif()
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/cmake/tarnbeck.pc.in ${PROJECT_BINARY_DIR}/tarnbeck.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/tarnbeck.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
