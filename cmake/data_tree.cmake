# The data tree <build>/data (pictures, sounds, music, fonts, levels, scenes) made from the text
# sources in content/ by quop_art, quop_sfx, quop_music and quop_levels. One command per art
# recipe and bitmap folder, per sound group, per music track and per level: only what
# changed is remade, and the parts build in parallel.
set(QUOP_DATA_DIR ${CMAKE_BINARY_DIR}/data)
set(QUOP_DATA_STAMPS ${CMAKE_BINARY_DIR}/data_stamps)
file(MAKE_DIRECTORY ${QUOP_DATA_STAMPS})
set(QUOP_CONTENT ${CMAKE_SOURCE_DIR}/content)
set(data_outputs)

# Pictures: content/art/<atlas>.yaml, drawn for each bitmap folder; the shared descriptions
# come with the default folder. Libraries, poses and templates feed every recipe.
file(GLOB art_recipes CONFIGURE_DEPENDS ${QUOP_CONTENT}/art/*.yaml)
file(GLOB_RECURSE art_shared CONFIGURE_DEPENDS ${QUOP_CONTENT}/art/lib/*.yaml
  ${QUOP_CONTENT}/art/poses/*.yaml ${QUOP_CONTENT}/art/templates/*.yaml
  ${QUOP_CONTENT}/art/parts/*.yaml)
foreach(recipe ${art_recipes})
  get_filename_component(name ${recipe} NAME_WE)
  foreach(class gfx gfx_2048 gfx_960 gfx_480)
    set(stamp ${QUOP_DATA_STAMPS}/art_${name}_${class}.stamp)
    set(descriptions)
    if(class STREQUAL "gfx")
      set(descriptions --descriptions)
    endif()
    add_custom_command(OUTPUT ${stamp}
      COMMAND quop_art --recipe ${recipe} --art-root ${QUOP_CONTENT}/art --data ${QUOP_DATA_DIR}
        --class ${class} ${descriptions} --stamp ${stamp}
      DEPENDS quop_art ${recipe} ${art_shared}
      COMMENT "Drawing ${name} (${class})" VERBATIM)
    list(APPEND data_outputs ${stamp})
  endforeach()
endforeach()

# Sound effects: content/sfx/<group>.yaml, one WAV per entry.
file(GLOB sfx_groups CONFIGURE_DEPENDS ${QUOP_CONTENT}/sfx/*.yaml)
foreach(group ${sfx_groups})
  get_filename_component(name ${group} NAME_WE)
  set(stamp ${QUOP_DATA_STAMPS}/sfx_${name}.stamp)
  add_custom_command(OUTPUT ${stamp}
    COMMAND quop_sfx --recipe ${group} --out ${QUOP_DATA_DIR}/sfx --stamp ${stamp}
    DEPENDS quop_sfx ${group}
    COMMENT "Synthesizing sounds: ${name}" VERBATIM)
  list(APPEND data_outputs ${stamp})
endforeach()

# Music: content/music/<track>.yaml, one Ogg Vorbis file each.
file(GLOB music_tracks CONFIGURE_DEPENDS ${QUOP_CONTENT}/music/*.yaml)
file(GLOB music_shared CONFIGURE_DEPENDS ${QUOP_CONTENT}/music/lib/*.yaml)
foreach(track ${music_tracks})
  get_filename_component(name ${track} NAME_WE)
  set(out ${QUOP_DATA_DIR}/music/${name}.ogg)
  add_custom_command(OUTPUT ${out}
    COMMAND quop_music --recipe ${track} --lib ${QUOP_CONTENT}/music/lib --out ${out}
    DEPENDS quop_music ${track} ${music_shared}
    COMMENT "Composing ${name}.ogg" VERBATIM)
  list(APPEND data_outputs ${out})
endforeach()

# Text files copied as they are: font descriptions and hand-written description files.
file(GLOB_RECURSE plain_files CONFIGURE_DEPENDS RELATIVE ${QUOP_CONTENT}/data
  ${QUOP_CONTENT}/data/*.yaml)
foreach(rel ${plain_files})
  set(out ${QUOP_DATA_DIR}/${rel})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${QUOP_CONTENT}/data/${rel} ${out}
    DEPENDS ${QUOP_CONTENT}/data/${rel} VERBATIM)
  list(APPEND data_outputs ${out})
endforeach()

# Levels and prefabs are node trees of the game's own objects, written by quop_levels through
# the persistence facade. The pictures their objects show must be drawn first (the default
# folder's descriptions).
set(art_descriptions)
foreach(recipe ${art_recipes})
  get_filename_component(name ${recipe} NAME_WE)
  list(APPEND art_descriptions ${QUOP_DATA_STAMPS}/art_${name}_gfx.stamp)
endforeach()
# Prefabs: content/prefabs/<name>.yaml into data/prefab/<name>.prefab, before the levels,
# whose backdrops take their nearest layers from them.
file(GLOB prefab_sources CONFIGURE_DEPENDS ${QUOP_CONTENT}/prefabs/*.yaml)
set(prefab_outputs)
foreach(src ${prefab_sources})
  get_filename_component(name ${src} NAME_WE)
  set(out ${QUOP_DATA_DIR}/prefab/${name}.prefab)
  add_custom_command(OUTPUT ${out}
    COMMAND quop_levels prefab --data ${QUOP_DATA_DIR} --out ${QUOP_DATA_DIR}/prefab ${src}
    DEPENDS quop_levels ${src} ${art_descriptions}
    COMMENT "Building prefab ${name}" VERBATIM)
  list(APPEND prefab_outputs ${out})
endforeach()
list(APPEND data_outputs ${prefab_outputs})
# Levels: content/levels/<E>-<L>.yaml (and cheat.yaml, the skip level) into
# data/level/level_<name>.dat.
file(GLOB level_sources CONFIGURE_DEPENDS ${QUOP_CONTENT}/levels/*.yaml)
foreach(src ${level_sources})
  get_filename_component(name ${src} NAME_WE)
  set(out ${QUOP_DATA_DIR}/level/level_${name}.dat)
  add_custom_command(OUTPUT ${out}
    COMMAND quop_levels build --data ${QUOP_DATA_DIR} --out ${QUOP_DATA_DIR}/level ${src}
    DEPENDS quop_levels ${src} ${art_descriptions} ${prefab_outputs}
    COMMENT "Building level ${name}" VERBATIM)
  list(APPEND data_outputs ${out})
endforeach()

# Scenes: content/scenes/<name>.yaml (the title scenes and the credits backgrounds) into
# data/level/<name>.dat. A scene measures its pictures in its view's bitmap set (the phones'
# title in gfx_960) and may place prefabs.
set(scene_pictures ${art_descriptions})
foreach(recipe ${art_recipes})
  get_filename_component(name ${recipe} NAME_WE)
  list(APPEND scene_pictures ${QUOP_DATA_STAMPS}/art_${name}_gfx_960.stamp)
endforeach()
file(GLOB scene_sources CONFIGURE_DEPENDS ${QUOP_CONTENT}/scenes/*.yaml)
foreach(src ${scene_sources})
  get_filename_component(name ${src} NAME_WE)
  set(out ${QUOP_DATA_DIR}/level/${name}.dat)
  add_custom_command(OUTPUT ${out}
    COMMAND quop_levels scene --data ${QUOP_DATA_DIR} --out ${QUOP_DATA_DIR}/level ${src}
    DEPENDS quop_levels ${src} ${scene_pictures} ${prefab_outputs}
    COMMENT "Building scene ${name}" VERBATIM)
  list(APPEND data_outputs ${out})
endforeach()

add_custom_target(quop_data ALL DEPENDS ${data_outputs})
