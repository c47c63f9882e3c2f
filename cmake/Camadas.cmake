# The layers' direction, checked twice:
#  - at configure time, a logic library (or core) that links Qt Widgets, Qt
#    Gui, Qt PrintSupport or a screens library stops the configuration;
#  - on every build, cmake/VerificaInclusoes.cmake reads the #include lines
#    of src/ and stops the build when a lower layer includes a higher one.

function(_vendral_dependencias target out)
  set(_vistos ${${out}})
  foreach(_prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(_type ${target} TYPE)
    if(_type STREQUAL "INTERFACE_LIBRARY" AND _prop STREQUAL "LINK_LIBRARIES")
      continue()
    endif()
    get_target_property(_libs ${target} ${_prop})
    if(NOT _libs)
      continue()
    endif()
    foreach(_lib ${_libs})
      if(_lib IN_LIST _vistos)
        continue()
      endif()
      list(APPEND _vistos ${_lib})
      if(TARGET ${_lib})
        _vendral_dependencias(${_lib} _vistos)
      endif()
    endforeach()
  endforeach()
  set(${out} ${_vistos} PARENT_SCOPE)
endfunction()

function(vendral_sem_widgets)
  foreach(_alvo ${ARGN})
    set(_deps "")
    _vendral_dependencias(${_alvo} _deps)
    foreach(_d ${_deps})
      if(_d MATCHES "^Qt6::(Widgets|Gui|PrintSupport|Charts)$" OR _d MATCHES "^vendral_(ui|reports)$"
         OR _d MATCHES "_telas$")
        message(FATAL_ERROR "${_alvo} is a logic library and must not link ${_d}")
      endif()
    endforeach()
  endforeach()
endfunction()

add_custom_target(verifica_camadas ALL
  COMMAND ${CMAKE_COMMAND} -DRAIZ=${CMAKE_SOURCE_DIR}/src -P ${CMAKE_SOURCE_DIR}/cmake/VerificaInclusoes.cmake
  COMMENT "Checking the layers' includes" VERBATIM)
