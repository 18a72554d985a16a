# Builds data/text8x16.fnt into plandex_gfx, so the text screen works whatever the
# working directory. Without the file the text screen draws plain blocks instead.
set(text_font_file ${CMAKE_SOURCE_DIR}/data/text8x16.fnt)
set(text_font_cpp ${CMAKE_BINARY_DIR}/generated/text_font_data.cpp)
# The glob is checked again at build time, so the file appearing later reconfigures.
file(GLOB text_font_found CONFIGURE_DEPENDS ${text_font_file})
if(text_font_found)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${text_font_file})
  file(READ ${text_font_file} text_font_hex HEX)
  file(SIZE ${text_font_file} text_font_size)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," text_font_hex "${text_font_hex}")
else()
  message(WARNING "data/text8x16.fnt is missing: the text screen will show plain blocks")
  set(text_font_hex "0")
  set(text_font_size 0)
endif()
file(CONFIGURE OUTPUT ${text_font_cpp} CONTENT
"// Generated from data/text8x16.fnt by gfx/text_font.cmake.
namespace gfx {
extern const unsigned char text_font_bytes[];
extern const unsigned long text_font_size;
const unsigned char text_font_bytes[] = {@text_font_hex@};
const unsigned long text_font_size = @text_font_size@;
}  // namespace gfx
")
target_sources(plandex_gfx PRIVATE ${text_font_cpp})
