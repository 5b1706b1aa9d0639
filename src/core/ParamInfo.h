#pragma once
// A general parameter record: a view that opens another view with arguments stores a fresh
// one in DataManager::viewCallBackParam first, and the opened view reads it when it is
// created. Master records use it for their free parameters too (a task's target amount is
// `longParam1`).
#include <cstdint>
#include <map>
#include <string>

#include "engine/BigInteger.h"

namespace qy {

struct ParamInfo {
  int32_t intParam1 = 0;
  int32_t intParam2 = 0;
  int32_t intParam3 = 0;
  std::string strParam1;
  std::string strParam2;
  std::string strParam3;
  int64_t longParam1 = 0;
  int64_t longParam2 = 0;
  int64_t longParam3 = 0;
  BigInteger bigParam1;
  BigInteger bigParam2;
  BigInteger bigParam3;
  std::map<int32_t, BigInteger> arrayParam1;
};

}  // namespace qy
