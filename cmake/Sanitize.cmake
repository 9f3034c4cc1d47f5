# VEXA_SANITIZE: AddressSanitizer and UndefinedBehaviorSanitizer over the whole project.
# Undefined behaviour stops the program (-fno-sanitize-recover), so a test cannot pass over it.
if(MSVC)
  message(FATAL_ERROR "VEXA_SANITIZE needs GCC or Clang")
endif()
add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
# The index checks of the standard library and of Qt's containers, which a release build leaves out.
add_compile_definitions(_GLIBCXX_ASSERTIONS QT_FORCE_ASSERTS)
add_link_options(-fsanitize=address,undefined)

# Gives every executable below DIR the sanitizers' default settings (SanitizerDefaults.cpp).
function(vexa_sanitizer_defaults dir)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target ${targets})
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "EXECUTABLE")
      target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir ${subdirs})
    vexa_sanitizer_defaults(${subdir})
  endforeach()
endfunction()
