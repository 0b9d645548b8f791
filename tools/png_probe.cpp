// Prints the colour of pixels of a PNG: png_probe FILE X Y [X Y ...] -> "r g b" per point.
// Used by the window tests to check what a screenshot shows.
#include <allegro5/allegro.h>
#include <allegro5/allegro_image.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2 != 0) {
    std::fprintf(stderr, "usage: png_probe FILE X Y [X Y ...]\n");
    return 2;
  }
  if (!al_init() || !al_init_image_addon()) return 1;
  al_set_new_bitmap_flags(ALLEGRO_MEMORY_BITMAP);
  ALLEGRO_BITMAP* bmp = al_load_bitmap(argv[1]);
  if (!bmp) {
    std::fprintf(stderr, "png_probe: cannot read %s\n", argv[1]);
    return 1;
  }
  for (int i = 2; i + 1 < argc; i += 2) {
    int x = std::atoi(argv[i]), y = std::atoi(argv[i + 1]);
    unsigned char r, g, b;
    al_unmap_rgb(al_get_pixel(bmp, x, y), &r, &g, &b);
    std::printf("%d %d %d\n", r, g, b);
  }
  al_destroy_bitmap(bmp);
  return 0;
}
