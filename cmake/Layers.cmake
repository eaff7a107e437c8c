# The layer check: a library may link only libraries of its own layer or of
# a lower one, and the tools and benchmarks link no application library: no
# library of the kit or the shell, directly or through another library (the
# pure parts of the features, such as the password hash, need neither and
# may be used).
# docs/ARCHITECTURE.md gives the layers; cx_check_layers() runs at the end of
# the top CMakeLists.txt, when every target is known, and stops the
# configuration with a message that names the link which points upward.

# cx_layer_of(TARGET OUT): the layer's rank of a cx_ library, or "" when the
# library has no layer yet. Ranks: platform core 10, platform window system
# 20, resources 30, record engine 40, data store and archive codec 45, the
# shared units 48 (the dates, durations and amounts of the forms, the billable
# amount and calculator of the forms, and the
# text forms of money and dates, which every window above the store shows,
# and the arithmetic of invoices, which tools and tables of cases call),
# application kit 50, features (and the tools' own libraries, which use the
# features' pure parts) 60, shell 70; the installer is 80 and, like the
# tools, may use the features' pure parts (the password hash) but no
# application library: nothing of the kit or the shell, directly or through
# another library. The tests' support libraries stand as low as
# what they serve: the part without a screen on the platform core (so that
# the store's tests link no Qt), the screen's part up to the resources.
function(cx_layer_of target out)
  set(rank "")
  if(target STREQUAL "cx_platform_core" OR target STREQUAL "cx_test_support")
    set(rank 10)
  elseif(target STREQUAL "cx_test_support_win")
    set(rank 30)
  elseif(target MATCHES "^cx_platform_")
    set(rank 20)
  elseif(target MATCHES "^cx_resources_")
    set(rank 30)
  elseif(target MATCHES "^cx_store_engine")
    set(rank 40)
  elseif(target MATCHES "^cx_store" OR target STREQUAL "cx_archive")
    set(rank 45)
  elseif(target STREQUAL "cx_forms_units" OR target STREQUAL "cx_forms_compute" OR target STREQUAL "cx_reports_formats"
         OR target STREQUAL "cx_billing_math" OR target STREQUAL "cx_billing_payment_rules"
         OR target STREQUAL "cx_reports_pages")
    set(rank 48)
  elseif(target MATCHES "^cx_kit")
    set(rank 50)
  elseif(target MATCHES "^cx_(forms|masters|billing|reports|navigators|archive|tools)_")
    set(rank 60)
  elseif(target MATCHES "^cx_shell")
    set(rank 70)
  elseif(target MATCHES "^cx_setup")
    set(rank 80)
  endif()
  set(${out} "${rank}" PARENT_SCOPE)
endfunction()

# The highest rank a library of the given rank may link.
function(cx_layer_limit rank out)
  set(${out} ${rank} PARENT_SCOPE)
endfunction()

# cx_direct_links(TARGET OUT): the cx_ targets a target links, directly,
# aliases resolved and generator expressions such as $<LINK_ONLY:x> opened.
function(cx_direct_links target out)
  set(found)
  foreach(prop LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
    get_target_property(libs ${target} ${prop})
    if(NOT libs)
      continue()
    endif()
    foreach(lib ${libs})
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" lib "${lib}")
      if(NOT lib MATCHES "^cx_" OR NOT TARGET ${lib})
        continue()
      endif()
      get_target_property(real ${lib} ALIASED_TARGET)
      if(real)
        set(lib ${real})
      endif()
      list(APPEND found ${lib})
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES found)
  set(${out} "${found}" PARENT_SCOPE)
endfunction()

# Every target defined under a directory, its subdirectories included.
function(cx_targets_under dir out)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    cx_targets_under(${sub} more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

function(cx_check_layers)
  cx_targets_under(${CMAKE_SOURCE_DIR} targets)
  set(errors)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    get_target_property(dir ${t} SOURCE_DIR)
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${dir})
    if(rel STREQUAL "")
      set(rel ".")
    endif()
    if(type MATCHES "LIBRARY$" AND t MATCHES "^cx_")
      cx_layer_of(${t} rank)
      if(rank STREQUAL "")
        list(APPEND errors "${t} (${rel}) has no layer: give it one in cmake/Layers.cmake")
        continue()
      endif()
      cx_layer_limit(${rank} limit)
      cx_direct_links(${t} deps)
      foreach(d ${deps})
        cx_layer_of(${d} drank)
        if(NOT drank STREQUAL "" AND drank GREATER limit)
          list(APPEND errors "${t} (${rel}) links ${d}, which stands in a higher layer")
        endif()
      endforeach()
    endif()
    if((type STREQUAL "EXECUTABLE" AND rel MATCHES "^(tools|bench)(/|$)")
       OR (t MATCHES "^cx_setup" OR (type STREQUAL "EXECUTABLE" AND rel MATCHES "^setup(/|$)")))
      # The whole closure: a tool must not reach the kit through a library.
      cx_direct_links(${t} todo)
      set(seen)
      while(todo)
        list(POP_FRONT todo d)
        if(d IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${d})
        cx_layer_of(${d} drank)
        if(drank STREQUAL "50" OR drank STREQUAL "70")
          list(APPEND errors "${t} (${rel}) reaches ${d}, an application library (tools, benchmarks and the installer link none)")
        endif()
        cx_direct_links(${d} more)
        list(APPEND todo ${more})
      endwhile()
    endif()
  endforeach()
  if(errors)
    list(JOIN errors "\n  " text)
    message(FATAL_ERROR "Layer check (docs/ARCHITECTURE.md, cmake/Layers.cmake):\n  ${text}")
  endif()
endfunction()
