^XA
^PW812^LL609
^FX Text as the printer lays it out: scalable and bitmap fonts, blocks and turns
^CF0,40
^FO30,20^FDShip to:^FS
^FO30,70^FB560,3,0,L^A0N,44,40^FD1200 Industrial Blvd Ste 40\&Springfield OH 45501\&USA^FS
^FO30,220^FB700,1,0,R^A0N,36,36^FDRoute 7 / Stop 42^FS
^FO30,270^FB752,1,0,C^ADN,36,20^FDHANDLE WITH CARE^FS
^FO30,330^FB560,3,2,J,30^AFN,26,13^FDPacked on 2026-12-17 by line 3, checked twice and sealed with the blue tape of the depot.^FS
^FO750,30^A0R,44,44^FDPRIORITY^FS
^FO30,470^GB752,90,90^FS
^FO50,490^A0N,60,60^FR^FD1 of 3^FS
^FT500,545^AEN,28,15^FR^FDBIN 12^FS
^XZ
