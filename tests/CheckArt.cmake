# Runs tools/make_art.py into a scratch folder and compares every file it
# writes with the one shipped: the pictures and sounds in data/, the icons in
# desktop/icons/.
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${OUT}")
execute_process(COMMAND "${PYTHON}" "${SOURCE}/tools/make_art.py" --data "${OUT}/data" --icons "${OUT}/icons"
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "tools/make_art.py failed: ${rc}")
endif()
foreach(pair "data;data" "icons;desktop/icons")
  list(GET pair 0 made_dir)
  list(GET pair 1 shipped_dir)
  file(GLOB_RECURSE made RELATIVE "${OUT}/${made_dir}" "${OUT}/${made_dir}/*")
  if(NOT made)
    message(FATAL_ERROR "tools/make_art.py wrote nothing into ${made_dir}")
  endif()
  foreach(f IN LISTS made)
    execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files "${OUT}/${made_dir}/${f}" "${SOURCE}/${shipped_dir}/${f}"
                    RESULT_VARIABLE diff)
    if(NOT diff EQUAL 0)
      message(FATAL_ERROR "${shipped_dir}/${f} differs from what tools/make_art.py makes; run python3 tools/make_art.py")
    endif()
  endforeach()
endforeach()
