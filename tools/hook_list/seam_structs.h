#pragma once
// The function members of the structs of a C++ header, as the hook census's
// member lists are made from them (tools/hook_list/main.cpp).  A function
// member is a declaration at a struct's top level that starts with
// "std::function<"; its name is the word after the template's closing ">".
// Structs defined at namespace level only; comments are not read.
#include <string>
#include <vector>

namespace velmo::hook_list {

struct SeamStruct {
  std::string Name;       // "ReceiveHooks"
  std::string Qualified;  // "velmo::receive::ReceiveHooks"
  std::vector<std::string> Members;  // in order of declaration
  int Unnamed = 0;  // "std::function<" declarations whose name was not found
};

// Every struct of `header` (its text) with at least one function member.
std::vector<SeamStruct> SeamStructs(const std::string& header);

}  // namespace velmo::hook_list
