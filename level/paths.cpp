#include "level/paths.h"

std::string game_path = "./";
std::string export_path = "./";
std::string work_path = "./";
