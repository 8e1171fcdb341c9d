# Links with mold or lld when one is installed: the tests are a few dozen executables over
# the same large static libraries, and GNU ld spends seconds on each.
include(CheckLinkerFlag)
foreach(linker mold lld)
    check_linker_flag(CXX -fuse-ld=${linker} TOOLKR_LINKER_${linker})
    if(TOOLKR_LINKER_${linker})
        add_link_options(-fuse-ld=${linker})
        break()
    endif()
endforeach()
