# What Windows reads from the header of every executable of a Windows build, beside what
# MinGW-w64's linker already marks (ASLR with high-entropy addresses and its relocations, DEP):
# made for Windows 6.0 (Vista) and later, as current toolchains mark them, rather than MinGW's
# 5.2, for which Windows keeps the legacy frame metrics (the padded border among them) that
# change a window's outer size; and our own code built with stack protection, whose check
# routine MinGW's libssp links in statically with the rest.
if(WIN32 AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_link_options(-Wl,--major-subsystem-version,6,--minor-subsystem-version,0
                     -Wl,--major-os-version,6,--minor-os-version,0)
    add_compile_options(-fstack-protector-strong)
    add_link_options(-fstack-protector-strong)
endif()
