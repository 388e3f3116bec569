# Renders one track's picture for the menu's cards with the game itself:
#   cmake -DGAME=... -DSCENE=N [-DSCENE_FILE=scenes/x.json] -DPICTURE=.../sahneN.png
#         -DPROFILE=dir -DSTAMP=file -P RenderPreview.cmake
# A machine that cannot draw offscreen still builds: the card then keeps its icon.
# A track holding a camera object "OnizlemeKamerasi" is pictured from it; any other from
# its start, behind the car.
file(REMOVE_RECURSE ${PROFILE})
get_filename_component(folder ${PICTURE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
# Sanitizer builds: the GL driver's own allocations are not the game's leaks.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
set(view "")
if(SCENE_FILE)
  file(READ ${SCENE_FILE} scene_text)
  string(FIND "${scene_text}" "\"OnizlemeKamerasi\"" at)
  if(NOT at EQUAL -1)
    set(view --view OnizlemeKamerasi)
  endif()
endif()
execute_process(
  COMMAND ${GAME} --headless --scene ${SCENE} --frames 3 --size 640x360 --hide-ui ${view}
          --profile-dir ${PROFILE} --screenshot 3:${PICTURE}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${PROFILE})
if(NOT result EQUAL 0 OR NOT EXISTS ${PICTURE})
  message(WARNING "No picture of scene ${SCENE} for the menu (the card keeps its icon): ${err}")
endif()
file(TOUCH ${STAMP})
