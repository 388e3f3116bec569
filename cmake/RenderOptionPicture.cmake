# Renders one garage option's picture with the game itself, in the photo studio scene:
#   cmake -DGAME=... -DSTUDIO=.../fotograf.json -DSUBJECT=Araba|Teker|Spoiler -DARABA=ArabaN
#         -DTEKER=TekerN -DSPOILER=SpoilerN -DPICTURE=.../secenek_X.png -DPROFILE=dir
#         -DSTAMP=file -P RenderOptionPicture.cmake
# A machine that cannot draw offscreen still builds: the option button keeps its icon.
file(REMOVE_RECURSE ${PROFILE})
get_filename_component(folder ${PICTURE} DIRECTORY)
file(MAKE_DIRECTORY ${folder})
# Sanitizer builds: the GL driver's own allocations are not the game's leaks.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
execute_process(
  COMMAND ${GAME} --headless --scene-file ${STUDIO} --frames 3 --size 256x256 --hide-ui
          --profile-dir ${PROFILE} --set FotografKonusu=${SUBJECT} --set Araba=${ARABA}
          --set Tekerlek=${TEKER} --set Spoiler=${SPOILER} --screenshot 3:${PICTURE}
  RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
file(REMOVE_RECURSE ${PROFILE})
if(NOT result EQUAL 0 OR NOT EXISTS ${PICTURE})
  message(WARNING "No picture of ${SUBJECT} option for the garage (its button keeps its icon): ${err}")
endif()
file(TOUCH ${STAMP})
