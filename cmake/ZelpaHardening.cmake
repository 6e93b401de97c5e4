# The optimised build for Linux, the one that is packaged, hardened as Debian builds its own
# packages: the flags that `dpkg-buildflags` gives with DEB_BUILD_MAINT_OPTIONS=hardening=+all
# (checked buffer and format functions, a stack protector, read-only relocations bound at
# start), and the stack-clash and control-flow protection that Debian's next release adds and
# g++ 12 has. The debug and sanitizer builds stay as they are:
# _FORTIFY_SOURCE needs optimisation, and the sanitizers check more than it does.
if(WIN32 OR NOT CMAKE_CXX_COMPILER_ID MATCHES "^(GNU|Clang)$")
    return()
endif()
set(zelpa_hardened "$<CONFIG:Release>")
add_compile_definitions("$<${zelpa_hardened}:_FORTIFY_SOURCE=2>")
add_compile_options("$<${zelpa_hardened}:-fstack-protector-strong>"
                    "$<${zelpa_hardened}:-fstack-clash-protection>"
                    "$<${zelpa_hardened}:-fcf-protection>" "$<${zelpa_hardened}:-Wformat>"
                    "$<${zelpa_hardened}:-Werror=format-security>")
add_link_options("$<${zelpa_hardened}:LINKER:-z,relro>" "$<${zelpa_hardened}:LINKER:-z,now>")
