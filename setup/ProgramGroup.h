#pragma once
// The Program Manager's commands for the script's group: "[CreateGroup(name[,file])]" and one
// "[AddItem(command line,caption,icon path,icon index)]" per item. A field that holds one of
// , ( ) [ ] or " is put in double quotes, a '"' in it doubled, so that a destination holding
// them still parses.

#include <functional>
#include <string>
#include <string_view>

// The field as the command text carries it.
std::string ProgmanField(std::string_view text);

// Hears each item's file name and its position, counted from 1, once its command is made.
using ItemMade = std::function<void(const std::string& file, int position)>;

// The group command and the command of each item, the files named in the destination.
std::string BuildProgramGroupCommands(std::string_view destination, const ItemMade& itemMade = {});
