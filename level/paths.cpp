/*
 * Keeps the directory prefixes; with the defaults "a.rtl" resolves to "./a.rtl", while "sub/a.rtl"
 * stays as given.
 */
#include "level/paths.h"

std::string game_path = "./";
std::string export_path = "./";
std::string work_path = "./";

std::string level_path(const std::string& name) {
    return name.find('/') != std::string::npos ? name : game_path + name;
}
