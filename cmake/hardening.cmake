# The hardening every Debian package gets (dpkg-buildflags with
# DEB_BUILD_MAINT_OPTIONS=hardening=+all): the program faces untrusted
# clients. Sanitizer and fuzz builds keep their own instrumentation instead.
include(CheckCXXCompilerFlag)

add_compile_options(-fstack-protector-strong -fstack-clash-protection -Wformat -Werror=format-security)
# Control-flow protection exists on x86 only.
check_cxx_compiler_flag(-fcf-protection AMBREL_HAVE_CF_PROTECTION)
if(AMBREL_HAVE_CF_PROTECTION)
  add_compile_options(-fcf-protection)
endif()
# Fortified library calls need the optimiser; a Debug build would only warn.
add_compile_definitions($<$<NOT:$<CONFIG:Debug>>:_FORTIFY_SOURCE=2>)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
add_link_options(-Wl,-z,relro -Wl,-z,now)
