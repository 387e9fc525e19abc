# Run by `cmake --install`: writes verna.reg beside the installed program,
# naming the installed speller module and dictionary. VERNA_BINDIR,
# VERNA_MODULE and VERNA_DICTIONARY are relative to the install prefix.
set(prefix "${CMAKE_INSTALL_PREFIX}")
if(NOT IS_ABSOLUTE "${prefix}")
  get_filename_component(prefix "${prefix}" ABSOLUTE)
endif()

# A settings-store text: backslashes and quotes escaped.
function(verna_reg_text out value)
  string(REPLACE "\\" "\\\\" value "${value}")
  string(REPLACE "\"" "\\\"" value "${value}")
  set(${out} "${value}" PARENT_SCOPE)
endfunction()

verna_reg_text(module "${prefix}/${VERNA_MODULE}")
verna_reg_text(dictionary "${prefix}/${VERNA_DICTIONARY}")
set(store "$ENV{DESTDIR}${prefix}/${VERNA_BINDIR}/verna.reg")
message(STATUS "Installing: ${store}")
file(WRITE "${store}" "REGEDIT4

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Shared Tools\\Proofing Tools\\Spelling\\1049\\Normal]
\"Engine\"=\"${module}\"
\"Dictionary\"=\"${dictionary}\"
")
