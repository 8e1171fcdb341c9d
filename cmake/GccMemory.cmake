# GCC collects its garbage as if memory were scarce; allowed a few hundred MB more per
# compiler, it spends about a tenth less time on the heavy test files.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    add_compile_options(--param=ggc-min-expand=400 --param=ggc-min-heapsize=1048576)
endif()
