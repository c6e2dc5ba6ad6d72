set(CK_STANDARD_HEADERS <algorithm> <array> <chrono> <cmath> <cstdint> <filesystem> <functional> <map> <memory>
    <optional> <set> <span> <string> <string_view> <unordered_map> <variant> <vector> <fmt/format.h>)

# add_layer(NAME [HOT] FOLDERS ... [USES ...] [LIBRARIES ...] [SLOW_TO_OPTIMISE ...])
#
# A layer is a library made of whole folders. It sees its own headers and those of the layers it USES and no others,
# so an include that points upwards does not compile. LIBRARIES stay out of its headers. A HOT layer is optimised even
# under the sanitizers, apart from the sources named SLOW_TO_OPTIMISE: ones that no frame waits for, whose templates
# take twice as long to compile optimised. A folder that an earlier layer took is left to that layer.
function(add_layer name)
    cmake_parse_arguments(PARSE_ARGV 1 layer HOT "" "FOLDERS;USES;LIBRARIES;SLOW_TO_OPTIMISE")
    get_property(taken GLOBAL PROPERTY CK_TAKEN_SOURCES)
    set(headers ${PROJECT_BINARY_DIR}/layers/${name})
    set(sources "")
    foreach(folder IN LISTS layer_FOLDERS)
        file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${found})
        string(REGEX REPLACE "^Classes/" "" included_as ${folder})
        cmake_path(GET included_as PARENT_PATH parent)
        file(MAKE_DIRECTORY ${headers}/${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${headers}/${included_as} SYMBOLIC)
    endforeach()
    list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
    list(REMOVE_ITEM sources "" ${taken})
    set_property(GLOBAL APPEND PROPERTY CK_TAKEN_SOURCES ${sources})

    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/generated/empty.cpp CONTENT "")
    add_library(${name} STATIC ${sources} ${PROJECT_BINARY_DIR}/generated/empty.cpp)
    target_include_directories(${name} PUBLIC ${headers})
    target_link_libraries(${name} PUBLIC ${layer_USES} PRIVATE ${layer_LIBRARIES})
    target_precompile_headers(${name} PRIVATE ${CK_STANDARD_HEADERS})
    if(layer_HOT AND CK_SANITIZE)
        target_compile_options(${name} PRIVATE -O1)
        # The precompiled header is built optimised, so these go without it.
        list(TRANSFORM layer_SLOW_TO_OPTIMISE PREPEND ${PROJECT_SOURCE_DIR}/)
        set_source_files_properties(${layer_SLOW_TO_OPTIMISE} PROPERTIES COMPILE_OPTIONS -O0 SKIP_PRECOMPILE_HEADERS ON)
    endif()
endfunction()

# add_program(NAME MAIN LIBRARY...): an executable at the top of the build folder.
function(add_program name main)
    file(GLOB source CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${main})
    if(source)
        add_executable(${name} ${source})
        target_link_libraries(${name} PRIVATE ${ARGN})
        set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR})
    endif()
endfunction()
