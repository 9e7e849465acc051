# Compiler flags of the fuzz build, set before any library is declared so that the code under
# test is instrumented too. A sanitizer report ends the run: the fuzzer then keeps the input.
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
  message(FATAL_ERROR "NUVO_FUZZ needs clang (libFuzzer); bench/fuzz/run configures it.")
endif()
add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all
                    -fno-omit-frame-pointer)
add_link_options(-fsanitize=address,undefined)
