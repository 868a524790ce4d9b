# Finds libzint, the barcode encoder library: the system's on Linux (Debian's
# libzint-dev), on Windows the static build of tools/zint-windows.sh, which
# the toolchain puts on the search root (DW_WINDOWS_ZINT).
# Defines Zint_FOUND and the imported target Zint::Zint.
find_path(Zint_INCLUDE_DIR zint.h)
find_library(Zint_LIBRARY NAMES zint)
include(FindPackageHandleStandardArgs)
if(WIN32)
  set(_zint_hint "tools/zint-windows.sh builds it, its folder given as DW_WINDOWS_ZINT")
else()
  set(_zint_hint "Debian's libzint-dev has it (tools/setup.sh installs it)")
endif()
find_package_handle_standard_args(Zint REQUIRED_VARS Zint_LIBRARY Zint_INCLUDE_DIR
                                  REASON_FAILURE_MESSAGE "${_zint_hint}")
mark_as_advanced(Zint_INCLUDE_DIR Zint_LIBRARY)
if(Zint_FOUND AND NOT TARGET Zint::Zint)
  add_library(Zint::Zint UNKNOWN IMPORTED)
  set_target_properties(Zint::Zint PROPERTIES IMPORTED_LOCATION "${Zint_LIBRARY}"
                                              INTERFACE_INCLUDE_DIRECTORIES "${Zint_INCLUDE_DIR}")
endif()
