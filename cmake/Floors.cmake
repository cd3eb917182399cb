# tarnbeck_floor(NAME BELOW...): the static library tarnbeck_NAME of the
# sources in src/NAME (not its subfolders), linking the floors BELOW.
#
# Static libraries alone do not stop a floor from calling a floor above it:
# the programs link them all, and the calls resolve there. So the target
# tarnbeck_layers (built with everything) reads the symbols of every floor's
# library after it is built and fails the build when a floor needs a symbol
# that only a floor above it or beside it defines (scripts/check-links.sh).
set(TARNBECK_FLOOR_SPECS "")
set(TARNBECK_FLOOR_TARGETS "")

function(tarnbeck_floor name)
  file(GLOB sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/src/${name}/*.cpp)
  add_library(tarnbeck_${name} STATIC ${sources})
  target_include_directories(tarnbeck_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                                     ${PROJECT_SOURCE_DIR}/include)
  set_target_properties(tarnbeck_${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  tarnbeck_set_warnings(tarnbeck_${name})
  foreach(below ${ARGN})
    target_link_libraries(tarnbeck_${name} PUBLIC tarnbeck_${below})
  endforeach()
  string(REPLACE ";" "," deps "${ARGN}")
  set(TARNBECK_FLOOR_SPECS ${TARNBECK_FLOOR_SPECS}
      "${name}:$<TARGET_FILE:tarnbeck_${name}>:${deps}" PARENT_SCOPE)
  set(TARNBECK_FLOOR_TARGETS ${TARNBECK_FLOOR_TARGETS} tarnbeck_${name} PARENT_SCOPE)
endfunction()

# After every floor is declared: the check of their links.
function(tarnbeck_floor_check)
  add_custom_command(OUTPUT ${PROJECT_BINARY_DIR}/layers.checked
    COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/check-links.sh ${TARNBECK_FLOOR_SPECS}
    COMMAND ${CMAKE_COMMAND} -E touch ${PROJECT_BINARY_DIR}/layers.checked
    DEPENDS ${TARNBECK_FLOOR_TARGETS} ${PROJECT_SOURCE_DIR}/scripts/check-links.sh
    COMMENT "Checking that no floor calls a floor above it"
    VERBATIM)
  add_custom_target(tarnbeck_layers ALL DEPENDS ${PROJECT_BINARY_DIR}/layers.checked)
endfunction()
