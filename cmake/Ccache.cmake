# Compiles through ccache when it is installed. A precompiled header hides a file's #defines
# and __TIME__ from ccache, so it is told to let those pass (else nothing would ever hit);
# paths are hashed relative to the checkout, so a second clone of the same sources hits too.
option(TOOLKR_CCACHE "Compile through ccache when it is installed" ON)
find_program(TOOLKR_CCACHE_PROGRAM ccache)

if(TOOLKR_CCACHE AND TOOLKR_CCACHE_PROGRAM)
    if(NOT CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_CXX_COMPILER_LAUNCHER MATCHES "ccache$")
        set(CMAKE_CXX_COMPILER_LAUNCHER
            ${CMAKE_COMMAND} -E env
            CCACHE_SLOPPINESS=pch_defines,time_macros
            CCACHE_BASEDIR=${PROJECT_SOURCE_DIR}
            ${TOOLKR_CCACHE_PROGRAM})
        # Debug information names the checkout; mapped, it no longer tells two clones apart.
        add_compile_options(-fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
    endif()
endif()
